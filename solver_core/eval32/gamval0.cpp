// Attacker move priorities of the 32-bit core: the entry, the strings of the
// attacker's moves and the mode choice.
#include "solver_core/eval32/gamval0.h"

#include "solver_core/eval32/gamval0_full.h"

#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsuctl {

namespace {
constexpr int kCurrent = width<mask>::current;
constexpr int kRegionMax = width<mask>::region_max;
}  // namespace

move_string attacker_string_at(const environment& e, int c) {
    move_string s;
    if (c < 0 || c >= kRegionMax) return s;
    if (const b_gamt* t = trial_string(e, c, c)) {
        s.string = t->string;
        s.adjacent = t->adjacent;
        s.ring2 = t->ring2;
        s.libs = t->libs;
        s.captured = t->captured;
        s.nlib = t->nlib;
        s.nstone = t->nstone;
        return s;
    }
    // Untried: read from the current position only.
    const vald_t& v = e.node.vald;
    const mask nb = e.geo.adj_mask[c];
    s.string = bit(c);
    for (int q : points(nb & v.stone[0]))
        if (const b_gamt* t = node_string(e, q)) s.string |= t->string;
    for (int q : points(nb & v.stone[1]))
        if (const b_gamt* t = node_string(e, q); t && t->nlib == 1 && t->libs == bit(c)) s.captured |= t->string;
    for (int q : points(s.string & e.geo.region_mask)) {
        s.adjacent |= e.geo.adj_mask[q];
        s.ring2 |= e.geo.ring2_mask[q];
    }
    s.adjacent &= ~s.string;
    s.ring2 &= ~(s.string | s.adjacent);
    s.libs = s.adjacent & ((v.empty & ~bit(c)) | s.captured);
    s.nlib = cnt(s.libs);
    s.nstone = cnt(s.string);
    return s;
}

g0_list gamval0_start(environment& e) {
    const int d = e.line.depth;
    if (d < 0 || d >= width<mask>::ply_rows || !e.node.cur_strings || !e.stack.gamt_cur) prnerr(e, tsucore::kGv0NoNode);
    tsucore::attack32_t& a = e.x32.att;
    a = tsucore::attack32_t{};
    const int prev = e.stack.gamt_cur->point;
    a.prev_move_index = (d == 0 || prev < 0 || prev >= kRegionMax) ? kCurrent : prev;
    a.race_stone = -1;
    a.vital_point = -1;
    g0_list list;
    list.set = e.node.vald.tmask & e.geo.region_mask & ~e.line.cur_ply.excluded;
    for (int c : points(list.set)) list.at[list.n++] = c;
    return list;
}

void gamval0(environment& e) {
    const vald_t& v = e.node.vald;
    // Entry: an empty working block, the previous move, the candidate list.
    const g0_list list = gamval0_start(e);

    // Census of the node, then the mode: no eye space and a target area away
    // from the alive blocks reads the short rules.
    const g0_census census = gamval0_census(e, list);
    if (e.x32.att.eye_class == 0 && !(v.tmask & v.alive_adj)) {
        gamval0_short(e, list);
        return;
    }
    // Full mode: every candidate evaluated, then ranked by the staged rules.
    g0_full x;
    gamval0_prepare(e, list, census, x);
    gamval0_rank(e, list, x);
}

}  // namespace tsuctl
