// The memo census of a staged solve: the solve loop's watch reads the node
// check of every step and the plies a step closes, and keeps the positions
// settled so far; nothing in the search is changed.
#include "bench/staged_memo.h"

#include <chrono>
#include <cstdint>
#include <unordered_map>

#include "solver_staged/core/object.h"
#include "solver_staged/core/stats.h"
#include "solver_staged/memo/gk.h"
#include "tests/support/core_drive.h"
#include "tests/support/staged_drive.h"

namespace vakbench {

namespace {

using tsucr::mask;

constexpr std::int32_t kPassModeFlag = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kHistoryFlags = 0x1000003;  // a cycle of the line, or a repetition below
constexpr std::int32_t kGkSettledFlag = 0x2000;
constexpr std::int32_t kNoNodeProbe = 0x1000c01;

// A position: the board, the side to move, the ko and pass state, and the
// pass (mode word, pass flag) it is read in.
struct position {
    mask stones0 = 0, stones1 = 0;
    std::int32_t side = 0, pass_mode = 0, pass_count = 0, ko = 0, ko2 = 0, mode = 0, flag = 0;
    bool operator==(const position&) const = default;
};

struct position_hash {
    std::size_t operator()(const position& p) const {
        std::uint64_t h =
            p.stones0 * 0x9e3779b97f4a7c15ull ^ (p.stones1 + 0x632be59bd9b4e019ull) * 0xc2b2ae3d27d4eb4full;
        for (const std::int32_t w : {p.side, p.pass_mode, p.pass_count, p.ko, p.ko2, p.mode, p.flag})
            h = (h ^ static_cast<std::uint32_t>(w)) * 0x100000001b3ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// A node of the current line as its node check left it.
struct line_node {
    position pos;
    mask key_lo = 0, key_hi = 0;
};

// What a settled position's decision left in GK.
struct settled {
    bool won = false;         // won for the side to move (GK keeps lost positions only)
    bool registered = false;  // lost and held by a slot of its own kind
    mask key_lo = 0, key_hi = 0;
    // Won below the node check: through its last child, lost.
    bool child_held = false;  // GK holds it
    int move = -1;            // the winning move (board point, -1 the pass)
    mask child_lo = 0, child_hi = 0, child_stones0 = 0, child_stones1 = 0;
};

position position_of(const tsucr::environment& e, const tsucr::ply_record& p, int side) {
    position k;
    k.stones0 = p.pos_stones[0];
    k.stones1 = p.pos_stones[1];
    k.side = side;
    k.pass_mode = (p.flags & kPassModeFlag) != 0;
    k.pass_count = p.pass_count;
    k.ko = p.ko_point;
    k.ko2 = p.ko_point2;
    k.mode = e.problem.pa.yosekou;
    k.flag = e.line.status_word & 1;
    return k;
}

// Whether GK holds ply p as lost: a slot of its kind under its keys.
bool held_as_lost(tsucr::environment& e, const tsucr::ply_record& p) {
    mask lo, hi;
    tsucr::gk_keys(e.geo, p, lo, hi);
    const tsucr::gksave* n = tsucr::SrchGK(e.memo, e.report, lo, hi);
    for (int s = 0; n && s < tsucr::gksave::slots && n->kind[s]; ++s)
        if (n->kind[s] == p.gk_kind) return true;
    return false;
}

// Why the node check's probe of ply p (keys lo, hi) settled nothing.
memo_census::lost_why lost_miss(tsucr::environment& e, const tsucr::ply_record& p, int depth, bool defender, mask lo,
                                mask hi) {
    using W = memo_census;
    const tsucr::line_t& L = e.line;
    const bool last_pass = e.stack.gamt_cur && e.stack.gamt_cur->point == tsucr::kPass;
    if (depth < L.base_depth + 2 || (defender && p.life_area_count > 1) || (p.flags & kNoNodeProbe) ||
        ((p.flags & kPassModeFlag) && last_pass && depth > 0 && (L.plies[depth - 1].flags & 0x80)))
        return W::probe_skipped;
    const tsucr::gksave* n = tsucr::SrchGK(e.memo, e.report, lo, hi);
    if (!n) return W::no_node;
    // The closest slot: kind, then point, then value.
    W::lost_why best = W::no_node;
    const bool pm = (p.gk_kind & 0x20) != 0;
    for (int s = 0; s < tsucr::gksave::slots && n->kind[s]; ++s) {
        const int x = n->kind[s] ^ p.gk_kind;
        W::lost_why r;
        if (x & 0x40) r = W::kind_side;
        else if (x & 0x20) r = W::kind_mode;
        else if (x) r = W::kind_goal;
        else if (n->point[s] >= tsucr::limits::region_max || !tsucr::has(p.life_areas, n->point[s])) r = W::point;
        else if (pm ? n->value[s] != p.ko_point || n->extra[s] != p.ko_point2
                    : static_cast<std::int8_t>(n->value[s]) < static_cast<std::int8_t>(p.pass_count))
            r = W::value;
        else r = W::matching;
        if (r > best) best = r;
    }
    return best;
}

// Why the node check's probes of the children of ply p missed the lost child
// that won the position before (s).
memo_census::won_why won_miss(tsucr::environment& e, const tsucr::ply_record& p, bool defender, const settled& s) {
    using W = memo_census;
    if (!s.child_held) return W::child_unheld;
    if (s.move < 0) return W::child_pass;
    const int i = e.geo.region_index[s.move];
    if (i < 0 || i >= tsucr::limits::region_max || tsucr::has(p.excluded, i)) return W::child_excluded;
    if ((p.flags & 0x1000800) || (!defender && p.life_area_count > 1)) return W::child_skipped;
    // The probe's area: the node's move area, flooded anew from the seed
    // after an attacker move beside the frame.
    const tsucr::b_gamt* mk = tsucr::string_on<mask>(
        e.node.cur_strings, p.pos_stones[0] | p.pos_stones[1] | tsucr::bit(tsucr::kMarked), tsucr::kMarked);
    if (!defender && p.life_seed < tsucr::kNone && mk && tsucr::has(mk->adjacent, i)) return W::child_reflood;
    const mask F = p.move_area, R = e.geo.region_mask;
    const mask lo = (s.child_stones0 | ~F) & R, hi = s.child_stones1 & F & R;
    if (lo != s.child_lo || hi != s.child_hi) return W::child_key;
    const tsucr::gksave* n = tsucr::SrchGK(e.memo, e.report, lo, hi);
    if (!n) return W::child_no_node;
    const bool pm = (p.flags & kPassModeFlag) != 0;
    const int K = pm ? (p.gk_kind & 0xb0) | (defender ? 0 : 0x40)
                     : (p.gk_kind & 0xb3) | (defender ? 0 : 0x40) | (p.goal_side == 1 ? 0x08 : 0);
    const tsucr::candval_t& T = e.node.cand_eval[i];
    W::won_why best = W::child_no_node;
    for (int k = 0; k < tsucr::gksave::slots && n->kind[k]; ++k) {
        const int pt = n->point[k];
        const bool kind_ok = n->kind[k] == K || (!pm && !(n->kind[k] & 0x20) && (defender ? 1 : 0) == p.goal_side &&
                                                 (n->kind[k] ^ K) == 0x10);
        W::won_why r;
        if (!kind_ok) r = W::child_kind;
        else if (pt >= tsucr::limits::region_max || !tsucr::has(p.life_areas, pt) ||
                 (!defender && !tsucr::has(T.tgt_zone, pt)))
            r = W::child_point;
        else r = W::child_value;
        if (r > best) best = r;
    }
    return best;
}

// The census, step by step.
struct census_watch {
    explicit census_watch(memo_census& out) : c(out) {}
    memo_census& c;
    ::tsume_st last{};  // the counters after the last step (the drive frees the solver)
    std::unordered_map<position, settled, position_hash> done;
    std::unordered_map<position, char, position_hash> seen;
    line_node line[tsucr::limits::ply_rows];
    int d0 = 0;
    bool examines = false;
    bool defender = false;

    void before() {
        const tsucr::environment& e = *tsucr::env;
        const tsucr::line_t& L = e.line;
        d0 = L.depth;
        defender = L.defender_to_move != 0;
        // A step examines a node unless it resumes a stage after an answer or
        // takes the next first move of an expanded base.
        examines = e.report.rs.status != TSU_ANSWERED && !(d0 == L.base_depth && L.cand_cursor[d0] != 0) &&
                   L.status_word < 2 && d0 >= 0 && d0 < tsucr::limits::ply_rows;
    }

    void after() {
        tsucr::environment& e = *tsucr::env;
        const tsucr::line_t& L = e.line;
        const int d1 = L.depth;
        last = e.report.stats;
        if (examines) examined(e, d1);
        if (e.report.rs.status == TSU_QUESTION) return;
        // The plies the step closed, from the top one down to the deepest.
        // They alternate won, lost, ... from the top, since a lost child
        // settles its parent as won and a won child sends the parent on to
        // its next move. Below a node that goes on (at d1 - 1) the top one
        // was won; when the step ended at the base, the base's report says
        // whether its child was lost (a winning first move) or won.
        const int B = L.base_depth;
        const int top = d1 > B ? d1 : B + 1;
        const bool top_won = d1 > B || e.report.rs.move < 0;
        for (int j = top; j <= d0 && j < tsucr::limits::ply_rows; ++j)
            close(e, j, ((j - top) % 2 == 0) == top_won, j < d0);
    }

    void examined(tsucr::environment& e, int d1) {
        const tsucr::ply_record& p = e.line.cur_ply;
        ++c.examined;
        line_node& n = line[d0];
        n.pos = position_of(e, p, defender ? 1 : 0);
        tsucr::gk_keys(e.geo, p, n.key_lo, n.key_hi);
        if (seen.emplace(n.pos, 1).second) ++c.distinct;
        const auto it = done.find(n.pos);
        if (it == done.end()) return;
        ++c.repeats;
        const bool open = d1 == d0 + 1 || e.report.rs.status == TSU_QUESTION;
        if (p.flags & kGkSettledFlag) {
            ++c.by_gk;
        } else if (!open) {
            ++c.by_rule;
        } else {
            ++c.again;
            const settled& s = it->second;
            if (s.won) ++c.won[won_miss(e, p, defender, s)];
            else if (!s.registered) ++c.lost[memo_census::unregistered];
            else if (s.key_lo != n.key_lo || s.key_hi != n.key_hi) ++c.lost[memo_census::other_key];
            else ++c.lost[lost_miss(e, p, d0, defender, n.key_lo, n.key_hi)];
        }
    }

    void close(tsucr::environment& e, int j, bool won, bool child_closed) {
        const tsucr::ply_record& p = e.line.plies[j];
        if (p.flags & kHistoryFlags) return;  // decided by the line's history
        settled s;
        s.won = won;
        s.registered = !won && held_as_lost(e, p);
        s.key_lo = line[j].key_lo;
        s.key_hi = line[j].key_hi;
        // A node won below its node check was won by its last child, lost.
        if (won && child_closed) {
            const tsucr::ply_record& q = e.line.plies[j + 1];
            s.child_held = held_as_lost(e, q);
            s.move = e.line.move_seq[j];
            s.child_lo = line[j + 1].key_lo;
            s.child_hi = line[j + 1].key_hi;
            s.child_stones0 = q.pos_stones[0];
            s.child_stones1 = q.pos_stones[1];
        }
        done[line[j].pos] = s;
    }
};

}  // namespace

memo_census census_staged(const std::vector<std::string>& rows, bool stages, int sekiiki, int yosekou,
                          long long max_steps) {
    memo_census c;
    census_watch w(c);
    vaktest::drive_options o;
    o.to_move = 2;
    o.sekiiki = sekiiki;
    o.yosekou = yosekou;
    o.flat = 0;
    o.memory_budget = 100'000'000;
    o.rule_bits = stages ? TSU_RULE_A | TSU_RULE_B | TSU_RULE_C | TSU_RULE_O | TSU_RULE_P | TSU_RULE_Q : 0;
    o.max_steps = max_steps;
    o.answer = [max_steps](const ::tsume_rq& rq, int n) { return vaktest::answer_request(rq, n, max_steps); };
    o.watch = [&w](bool after) {
        if (after) w.after();
        else w.before();
    };
    const auto t0 = std::chrono::steady_clock::now();
    const vaktest::drive_result r = vaktest::drive_staged(rows, o);
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    c.steps = r.steps;
    c.status = r.load_status != TSU_RUNNING ? r.load_status : r.status;
    c.capped = r.capped;
    c.questions = r.questions;
    ::tsume_st last = w.last;
    c.gk_hits = static_cast<long long>(last.gk_hits[0]) + last.gk_hits[1];
    c.gk_misses = static_cast<long long>(last.gk_misses[0]) + last.gk_misses[1];
    c.gk_registrations = last.gk_registrations;
    c.gp_answers = tsucr::stat(last, tsucr::kGpAnswers);
    c.gp_none = tsucr::stat(last, tsucr::kGpNone);
    c.gp_registrations = tsucr::stat(last, tsucr::kGpRegistrations);
    return c;
}

}  // namespace vakbench
