// Attacker move priorities: the driver that runs the preparation phases in
// order, hands over to the follow-up rating when the open area offers
// nothing to split, and otherwise rates every candidate.
#include "solver_staged/eval/attacker.h"

#include "solver_staged/eval/attacker_work.h"

namespace tsucr {

void gamval0(environment& e, eval_work_t& w) {
    const int d = e.line.depth;
    if (d < 0 || d >= limits::ply_rows || !e.node.cur_strings || !e.stack.gamt_cur) prnerr(e, kEvalNoNode);
    e.line.btl_point[d] = -1;
    e.line.btl_code[d] = -1;

    g0_scratch s;
    g0_view x(e, w);
    const mask listed = e.node.vald.tmask & ~e.line.cur_ply.excluded & e.geo.region_mask & ~bit(kPass);
    for (int p : points(listed)) s.list[s.n++] = p;
    s.lset = listed;
    s.last = g0_last_move(e);

    // Census, safe set, the current position's outside check, open parts.
    s.safe = eval_inputs(e, w, &s.parts);
    for (std::int32_t& r : w.eval_rule) r = kRuleNone;
    g0_census(x, s);
    x.w.eval_marks &= ~s.pockets;
    g0_open_parts(x, s);
    s.race = btlchkargs_t{};
    s.race.result = -1;
    s.race.cands = x.w.eval_outside;
    s.race.small_areas = x.v.small_areas;
    s.race.targets = x.w.eval_outside & x.w.eval_zone[kCurrent] & ~x.v.atari;
    g0_string_marks(x, s);

    // Reply to the last move; the follow-up rating when nothing is open.
    g0_follow(x, s);
    x.v.esc_pts &= ~x.v.ladder_strings2;
    if (g0_follow_up_mode(x)) {
        gamval0a0(e, w, s.last, s.follow & ~w.eval_marks, s.n, s.list);
        return;
    }

    // Screening, races, rating.
    g0_screen(x, s);
    g0_races(x, s);
    for (int i = 0; i < s.n; ++i) {
        const int p = s.list[i];
        g0_cand k = g0_quantities(x, s, p);
        const int a = g0_base_value(x, s, k);
        e.line.cand_priority[d][p] = g0_final(x, s, k, a);
    }
}

}  // namespace tsucr
