// Trial-point evaluation of the 32-bit core: the verdict on a trial move, the
// ways an attacker move spoils the defender's shape (ob_marks, and ob_marks2
// for a move that cuts a weak string off the eye border).
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/obchk_work.h"

namespace tsuctl {

void obwork::verdict() {
    const mask nb = e.geo.adj(p);
    const mask nb_emp = nb & emp;
    const candval_t& cur = e.node.cand_eval[width<mask>::current];
    const bool first_line = has(edge(), p);

    // 1. Early exits: a ko point among the shared liberties, a move that leaves
    // the eye space as it was, a group liberty touching two defender strings,
    // a shape point.
    if (has((v.kos_att | v.kos_def) & v.shared_libs2[0], p)) return;
    if (!has(R, p) && within(a.open_rest, eye_parts)) return;
    if (emp & ce.group_libs & v.touch_nolib[0]) return;
    if (has(a.shape_pts & ~v.cnn_cand[0], p)) return;
    // 2. A heavy string short of liberties against the eye border.
    if (nLP <= 2 && nSP >= 3 && (eye_border & AP & emp & ~ce.cnn) && !(eye_border & AP & def & ce.atari & ~v.atari)) {
        mark();
        return;
    }
    // 3. The move took stones from a shared liberty, or touches a double atari.
    if ((capt & shl) || (AP & dup_atari_strs)) return;

    // 4. Verdict rules; the first that marks ends the list.
    auto rules = [&]() -> void {
        // 4.1 Cuts a weak attacker string off the eye border.
        if (has(R, p) && !has(grp, p) && !(SP & (weak_att | ce.atari)) &&
            (weak_adj & shl & AP & ~v.shared_libs[0] & eye_border)) {
            mark();
            a.ob_marks2 |= B;
            return;
        }
        // 4.2 A heavy string on the eye border outside the wall.
        if (nLP <= 3 && nSP >= 3 && (nb_emp & eye_border) && !(AP & ce.cnn) && !(SP & ce.enc_wall)) return mark();
        // 4.3 A short string half inside the connections.
        if (nLP <= 2 && (AP & emp & ce.cnn_cand) && (AP & emp & ~ce.cnn_cand) && (nb_emp & eye_border) &&
            !(SP & wall_set))
            return mark();
        // 4.4 Next to an open gap, or a link string the move's wall drops.
        if (has(gap_strs, p)) return mark();
        if (!nb_emp && (a.links_union & v.stone[0] & SP & ~(ce.enc_links | ce.enc_wall | v.enc_links))) return mark();
        // 4.5 A first-line move under a wall stone the move's wall drops.
        if (first_line && (a.wall_union & line2() & SP & nb & ~ce.enc_wall)) return mark();
        // 4.6 Joins the group next to a bad point of the walls.
        if ((SP & grp) && (a.wall_union & ce.bad_moves & nb)) return mark();
        // 4.7 Next to a bad point with a newly short string.
        if ((AP & ce.bad_moves) && (SP & ce.lib2 & ~(v.lib2 | B))) return mark();
        // 4.8 Next to a capturable string that was short before.
        if ((SP & ce.lib2) && !(nb & ce.ob_pts3) && (AP & v.touch_nolib[0] & ~ce.atari & ce.ob_pts3)) return mark();
        // 4.9 No mark for a move outside the result, inside the group or links,
        // whose areas meet the result, or next to an empty corner.
        if (!has(R, p) || has(grp | ce.enc_links, p) || (a.ob_sets[p] & R) || (nb_emp & e.geo.corner_pts)) return;
        // 4.10 The move gives up held points or a cut.
        if ((v.stone[0] & a.ob_result & ~R) ||
            (!(SP & wall_set) && (AP & ~ce.cnn_cand & wall_link_pts) && first_line && !(AP & caught_def)) ||
            (nLP <= 3 && (SP & ce.enc_cuts) && !has(v.shared_libs[0] | ce.enc_cuts, p)) ||
            ((AP & ce.bad_moves) && has(v.cnn_cand[0], p) && !has(cur.bad_moves, p)) ||
            (nLP <= 2 && nSP >= 2 && within(caught_def, cur.ob_pts3) && !has(v.shared_libs[0], p) &&
             (nb & a.open_rest) && !(nSP == 2 && (list_att & DP))) ||
            (has(line2() & ~a.ob_result, p) && (SP & edge()) && !(AP & caught_def) &&
             !(nb & ce.shared_libs & a.ob_result)) ||
            (has(v.ladder_strings2, p) && (firm_att & DP & ce.lib2)))
            return mark();
        // 4.11 A move in the last area pass.
        if (nLP > 4 || (SP & wall_set) || k < 3 || !has(a.ob_list[k - 1], p)) return;
        if (has(v.shared_libs[0], p) || (AP & caught_def & ~v.atari & v.touch_nolib[0])) {
            if (nLP <= 3 && !nb_emp) mark();
        } else if (!(nSP <= 2 && !(e.geo.diag(p) & emp) && (nLP >= 4 || nb_emp))) {
            mark();
        }
    };
    rules();

    // 5. Post-checks.
    // 5.1 A cut beside a held shared liberty.
    if (!has(a.ob_marks, p) && (SP & ce.lib2)) {
        const int x = low(R & nb & shl & ~ce.cnn_cand);
        if (x >= 0 && (e.geo.adj(x) & a.ob_result & att & eye_border & ~(SP | DP | grp | diag_links))) mark();
    }
    if (SP & ce.lib3) {
        // 5.2 A path to the group's liberties through bad points.
        if (!has(a.ob_marks, p) && nSP >= 2 && has(list_reach, p)) {
            const mask path = getpath(e.geo, list_reach, B, emp & glib_ext);
            const mask G = path & ce.bad_moves;
            if (cnt(G) >= 2) {
                mark();
            } else if (G) {
                const int g = low(G);
                if (nSP >= 3 && !(e.geo.diag(g) & shl) && (e.geo.adj(g) & nb & emp) &&
                    !(ce.cnn_cand & shl & AP & ~bit(g)))
                    mark();
                else if (!has(v.shared_libs[0], p) && (nb & a.open_rest) && (e.geo.adj(g) & att & ce.lib2)) mark();
            }
        }
        // 5.3 Next to the open area with a free shared liberty.
        if (!has(a.ob_marks, p) && (nb & a.open_rest)) {
            const mask F = LP & shl & ~v.touch[0];
            if (F) {
                const int x = low(F);
                if (e.geo.adj(x) & att & R & ~(SP | list_att)) mark();
            } else if (!has(a.ob_result, p) && !(emp & DP) && !(caught_def & AP)) {
                mark();
            }
        }
    }
    // 5.4 Crossing lists keep no mark (ob_marks2 stays).
    if (has(a.ob_marks & a.list_overlap, p)) a.ob_marks &= ~B;
}

}  // namespace tsuctl
