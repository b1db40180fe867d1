// The attacker evaluation's prepared inputs: the cleared work area, the empty
// points by neighbour count, the attacker strings in ko-atari, the safe set,
// the current position's outside mask and the open parts it leaves.
#include "solver_staged/eval/inputs.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/eval/outside.h"
#include "solver_staged/reading/shape.h"
#include "solver_staged/search/trial.h"

namespace tsucr {

namespace {

constexpr int kSmallPart = 3;            // parts below this size take the link count
constexpr int kLargePart = 9;            // parts above this size are not looked up
constexpr int kSmallCode = 0xaa;         // code of a small part
constexpr int kShapeHigh = 0xc0;         // bits 6-7 of a shape code
constexpr int kShapeHighSettled = 0x80;  // ... the link count decides
constexpr int kShapeMid = 0xc;           // bits 2-3 of a shape code
constexpr int kShapeMidOne = 8;          // ... one eye
constexpr int kShapeMidGoal = 0xc;       // ... one eye when read for the attacker

// The attacker strings of the current position, in list order.
template <class F>
void each_attacker(const environment& e, F&& f) {
    const vald_t& v = e.node.vald;
    for (int i = 0; i < v.side_count[0]; ++i) {
        const b_gamt* s = string_on<mask>(e.node.cur_strings, e.stack.gamt_cur->stones[0], e.node.side_lists[0][i]);
        if (s) f(*s);
    }
}

}  // namespace

mask ko_ataris(const environment& e) {
    const vald_t& v = e.node.vald;
    mask r = 0;
    each_attacker(e, [&](const b_gamt& s) {
        if ((s.string & v.atari) && (s.adjacent & v.kos_att)) r |= s.string;
    });
    return r;
}

void eval_begin(const environment& e, eval_work_t& w) {
    const vald_t& v = e.node.vald;
    w = eval_work_t{};
    for (int g : points(mask(v.empty & e.geo.region_mask))) {
        const int c = cnt(mask(v.empty & e.geo.adj_mask[g]));
        if (c < 5) w.empty_by_count[c] |= bit(g);
    }
    w.eval_ko_ataris = ko_ataris(e);
}

mask eval_safe_set(const environment& e) {
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    mask safe = v.marked_libs | (v.empty & g.class3_pts);
    for (int q : points(v.quick_tested))
        if (const b_gamt* t = trial_string(e, q, q); t && t->nlib >= 3) safe |= bit(q);
    mask three = 0;
    each_attacker(e, [&](const b_gamt& s) {
        if (s.nlib >= 4) safe |= s.libs;
        else if (s.nlib == 3) three |= s.libs;
    });
    three &= ~safe & ~v.quick_tested;
    const mask def = e.stack.gamt_cur->stones[1];
    for (int q : points(three))
        if (g.adj_mask[q] & (v.empty | (v.atari & def))) safe |= bit(q);
    return safe;
}

mask eval_inputs(environment& e, eval_work_t& w, open_parts_t* parts) {
    const vald_t& v = e.node.vald;
    eval_begin(e, w);
    const mask safe = eval_safe_set(e);
    w.eval_outside = obchk(e, w, kPass, safe);
    w.eval_outside_after[kCurrent] = w.eval_outside;
    w.eval_open = v.open_area & ~w.eval_outside;
    w.eval_open_closed = 0;
    open_parts_t local;
    open_parts_t& o = parts ? *parts : local;
    o.count = 0;
    o.big = -1;
    o.adj_union = o.seed_union = 0;
    int big_size = 0;
    mask rest = w.eval_open;
    while (rest) {
        const int seed = low(rest);
        const flood_t f = getpab(e.geo, w.eval_open, bit(seed));
        rest &= ~f.set;
        open_part& p = o.parts[o.count++];
        p = open_part{cnt(f.set), 0, 0, 0, seed, f.set, f.adj, f.ring2};
        for (int q : points(mask(f.adj & v.empty)))
            if (w.eval_open & e.geo.adj_mask[q] & ~f.set) ++p.links;
        bool by_links = false;
        if (p.size < kSmallPart) {
            p.code = kSmallCode;
            by_links = true;
        } else if (p.size > kLargePart) {
            p.code = -1;
            p.verdict = 2;
        } else {
            p.code = pfchk(e, e.geo, e.problem, e.stack, e.node, 1, kPass, getpa(e.geo, f.set, bit(seed)));
            if (p.code < 0) p.verdict = 2;
            else if ((p.code & kShapeHigh) == kShapeHighSettled) by_links = true;
            else if ((p.code & kShapeMid) == kShapeMidOne) p.verdict = 1;
            else if ((p.code & kShapeMid) == kShapeMidGoal && e.line.cur_ply.goal_side == 0) p.verdict = 1;
            else p.verdict = 2;
        }
        if (by_links) {
            p.verdict = p.links;
            if (p.links == 0) w.eval_open_closed |= f.set;
        }
        if (p.code <= 0 && p.size > big_size) {
            big_size = p.size;
            o.big = o.count - 1;
        }
        o.adj_union |= f.adj;
        o.seed_union |= bit(seed);
    }
    w.open_verdict = o.count >= 2 ? 2 : (o.count == 1 ? o.parts[0].verdict : 0);
    return safe;
}

}  // namespace tsucr
