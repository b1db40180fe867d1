// Attacker move priorities of the 32-bit core: the short mode, for a node
// whose defender has no eye space. One rule chain per candidate (first
// matching row) plus additive terms. Legend: att, def, emp of the current
// position; for candidate c, B = {c}, S its string after the move, ce its
// trial record, ce31 that of the current position; K the cut choice.
#include "solver_core/eval32/gamval0.h"
#include "solver_core/eval32/obchk_work.h"

namespace tsuctl {

namespace {

constexpr int kCurrent = width<mask>::current;

// The cut choice: shared attacker liberties worth cutting at.
mask cut_choice(const environment& e) {
    const vald_t& v = e.node.vald;
    const tsucore::attack32_t& a = e.x32.att;
    const candval_t& ce31 = e.node.cand_eval[kCurrent];
    // 1-2. Tried cut liberties off the exclusions whose string stays out of the open area.
    mask K0 = v.shared_libs[0] & v.tried & a.cut_libs & ~(~v.shared_libs2[0] & v.kos_att) & ~a.cut_exclusion;
    for (int p : points(K0))
        if (attacker_string_at(e, p).string & a.open_rest) K0 &= ~bit(p);
    // 3. Off the attacker's eyes when that leaves any.
    const mask K1 = (K0 & ~ce31.eyes_att) ? (K0 & ~ce31.eyes_att) : K0;
    // 4. Of two cuts side by side, keep the one the area passes tell apart.
    mask K = K1;
    if (cnt(K1) < 2) return K;
    for (int p : points_down{K1}) {
        const move_string S = attacker_string_at(e, p);
        if (!(e.node.cand_eval[p].enc_wall & (S.adjacent | S.ring2))) {
            K &= ~bit(p);
            continue;
        }
        if (!has(K, p) || !(e.geo.adj_mask[p] & K)) continue;
        const int q = low(e.geo.adj_mask[p] & K);
        if (a.ob_list_count == 0) {
            K &= ~bit(q);
            continue;
        }
        const mask beside = e.geo.adj_mask[p] & v.stone[0];
        bool met = false;
        for (int j = 0; j < a.ob_list_count && j < width<mask>::W; ++j)
            if (a.ob_list[j] & beside) met = true;
        K &= met ? ~bit(q) : ~bit(p);
    }
    return K;
}

// The ladder row's level.
int ladder_level(const environment& e, int c, const move_string& S, mask lad, int n_lib) {
    const vald_t& v = e.node.vald;
    const tsucore::attack32_t& a = e.x32.att;
    const candval_t& ce = e.node.cand_eval[c];
    const mask nb = e.geo.adj_mask[c];
    if (v.ladder_strings & v.open_area & v.stone[0] & a.ob_nbr[c] & ~e.geo.edge_pts) return 0x560;
    if (ce.enc_wall & a.ob_nbr[c]) return 0x540;
    if (!(lad & v.touch_nolib[0])) {
        if (!has(v.shared_libs[0], c) && (!(nb & S.captured) || !(nb & v.shared_libs[0] & ~S.captured))) return 0x320;
        return 0x480;
    }
    if (within(lad, e.geo.edge_pts) && n_lib == 0) return 0x320;
    return 0x500;
}

}  // namespace

void gamval0_short(environment& e, const g0_list& list) {
    const vald_t& v = e.node.vald;
    tsucore::attack32_t& a = e.x32.att;
    const candval_t& ce31 = e.node.cand_eval[kCurrent];
    const mask att = v.stone[0], def = v.stone[1], emp = v.empty;
    const int d = e.line.depth;
    std::int32_t* pr = e.line.cand_priority[d];
    const mask K = cut_choice(e);

    for (int i = 0; i < list.n; ++i) {
        const int c = list.at[i];
        const mask B = bit(c);
        const candval_t& ce = e.node.cand_eval[c];
        const move_string S = attacker_string_at(e, c);
        const mask nb = e.geo.adj_mask[c];

        // 1. A poor move whose group reaches stones outside the wall is poor no more.
        if ((a.poor_moves & B) && (ce.group & att & ~S.string & ~v.enc_wall)) a.poor_moves &= ~B;

        const int n_lib = cnt(nb & emp);
        const int n_out = cnt(v.tmask & ~ce.tgt_zone);
        const int n_enc = cnt(ce.enc_area & v.open_area);
        const mask lad = ce.ladder_strs & def;
        int f = 0;
        if (S.string & v.ladder_strings2) f = S.nstone == 1 ? (cnt(S.captured) < 2 ? 1 : 0) : S.nstone;
        const int g = cnt(ce.enc_wall & ~v.enc_wall & ~B);

        // 2. The value of the first matching row.
        int V;
        if (a.poor_moves & B) V = 0x30;
        else if (ce31.enc_pockets2 & B) V = 0x30;
        else if (a.tried_cut & B) V = 0x80;
        else if (a.corner_reply & B) V = 0xb00 + n_enc;
        else if (f == 0 && (a.prev_answer & B)) V = 0xa00 + n_enc;
        else if ((f == 1 || f == 2) && (a.prev_answer & B) && (a.open_rest & S.libs & ~ce.shared_libs))
            V = 0xa00 + n_enc;
        else if (!(B & (ce.enc_wall | K)) && within(nb, S.string)) V = 0x100;
        else if (S.string & a.open_rest) V = 0x100;
        else if (f != 0 || S.nlib < 2) V = (a.enc_stone_adj & S.captured) ? 0x280 : 0x140 - f;
        else if (a.bonus_pts == B || (a.ob_mask3 & B)) V = 0x600;
        else if ((a.single_cut_pts & B) && !(a.shape_pts & B)) V = (nb & def) ? 0x610 : 0x600;
        else if ((a.shape_pts | v.shared_libs2[0]) & ~v.cnn[0] & a.cut_libs & B)
            V = (ce31.cnn_cand & B) ? 0x580 : 0x590;
        else if (a.ladder_lib_pts & B) V = 0x580;
        else if (S.nstone >= 3 && S.nlib < 3 && (S.adjacent & v.open_area & emp & ~(ce.cnn_cand | ce.eyes_att)))
            V = 0x280;
        else if (lad & a.cut_libs & v.touch[0])
            V = ladder_level(e, c, S, lad, n_lib) + cnt(v.touch[0] & lad) + ((ce.enc_wall & B) ? 1 : 0);
        else if ((K & B) && (v.single_shared[0] & B)) V = !(nb & def) ? 0x440 : (ce31.bad_moves & B) ? 0x580 : 0x480;
        else if (K & B) {
            const mask dg = e.geo.ring2_mask[c];
            if (v.shared_libs2[0] & B) V = 0x400;
            else if (dg & v.shared_libs2[0]) V = 0x280;
            else V = (dg & def & v.touch[0]) ? 0x340 : 0x280;
        } else if (ce.enc_area & v.open_area & a.ob_mask2) V = 0x340;
        else if (g != 0) V = g < 2 ? 0x300 + g : 0x400 + g;
        else if (const mask X = ce.group & ~v.marked & ~B) V = 0x300 + cnt(X);
        else if (n_enc != 0) V = 0x240;
        else if (S.string & v.marked) V = 0x201;
        else V = 0x180;

        // 3. The additive terms; every priority stays at 1 or more.
        int p = V + n_enc + n_out + n_lib + a.prio_bonus[c];
        if (v.single_shared[0] & B) p += 16;
        if (f == 0 && (lad & nb)) p += 8;
        pr[c] = p < 1 ? 1 : p;

        // 4. What the defender looks at after this move.
        mask hint = a.ob_result | (has(v.tried, c) ? ce.enc_area : 0);
        if ((a.ob_result & S.string) && (S.captured & S.adjacent & ~ce.enc_area)) {
            hint |= S.libs;
            if (!has(v.ladder_strings2, c)) hint |= S.string;
        }
        e.line.ob_by_move[d][c] = hint;
    }
}

}  // namespace tsuctl
