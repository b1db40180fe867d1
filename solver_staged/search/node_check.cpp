// Node check of the staged search (tsuchk).
#include "solver_staged/search/node_check.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/stats.h"
#include "solver_staged/memo/gk.h"
#include "solver_staged/position/census.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/life.h"
#include "solver_staged/reading/lifearea.h"
#include "solver_staged/reading/masks.h"
#include "solver_staged/search/ladder_check.h"
#include "solver_staged/search/repetition.h"
#include "solver_staged/search/shape_marks.h"
#include "solver_staged/search/trial.h"

namespace tsucr {

namespace {

// Node flag bits of the node check (those of the repetition checks are in repetition.h).
constexpr std::int32_t kFlagPassByGoal = 0x10000000;   // pass mode: the goal side passed
constexpr std::int32_t kFlagPassByCount = 0x20000000;  // pass mode: the passes reached the mode word
constexpr std::int32_t kFlagRepeatSeen = 0x01000000;   // a move of the line recreated a position
constexpr std::int32_t kFlagNoTakeover = 0x02000000;   // the ply's candidates are not taken over
constexpr std::int32_t kFlagSettled = 0x1000;          // settled by the life test or a quick test
constexpr std::int32_t kFlagGkSettled = 0x2000;        // settled through the GK table
constexpr std::int32_t kFlagInherited = static_cast<std::int32_t>(0xb1000008u);
constexpr std::int32_t kFlagNoNodeProbe = 0x1000c01;   // the node's own probe is skipped
constexpr std::int32_t kFlagNoChildProbe = 0x1000800;  // the children's probes are skipped
constexpr std::uint32_t kRuleNarrow = 0x200;           // narrow search below a busy parent
constexpr int kNarrowCursor = 6;

// Quick-test verdicts of a candidate.
constexpr int kQuickDrop = 1;
constexpr int kQuickWins = 2;
constexpr int kQuickDecides = 4;

bool pass_mode(std::int32_t flags) { return (flags & kFlagPassMode) != 0; }

// The node's string on index i; null for no stone.
const b_gamt* node_string(const environment& e, int i) {
    const vald_t& v = e.node.vald;
    return string_on<mask>(e.node.cur_strings, v.stone[0] | v.stone[1] | bit(kMarked), i);
}

// The marked pseudo-string's stones and neighbours in the node's position.
mask marked_string(const environment& e) {
    const b_gamt* mk = node_string(e, kMarked);
    return mk ? mk->string : 0;
}

// Steps 4 and 5 below the root: the parent's counters and flags, passes and
// the ko points.
void inherit(environment& e, bool& pass_ok) {
    line_t& L = e.line;
    ply_record& cur = L.cur_ply;
    const ply_record& P = L.plies[L.depth - 1];
    const b_gamt* top = e.stack.gamt_cur;
    const vald_t& v = e.node.vald;
    pass_ok = true;
    cur.pass_count = -P.pass_count;
    cur.goal_side = P.goal_side;
    cur.flags = (P.flags & kFlagInherited) | ((P.flags & kFlagRepeatMoves) ? kFlagRepeatSeen : 0);
    const int s = top->point == kPass ? 0 : top->nstone;
    if (s >= 3) cur.flags &= ~kFlagRepeatSeen;
    if (s == 0) {
        if (pass_mode(P.flags)) {
            cur.pass_count = 0;
            cur.ko_point = cur.ko_point2 = kNone;
        } else if (L.attacker_to_move == P.goal_side) {
            cur.flags |= kFlagPassMode | kFlagPassByGoal;
            cur.pass_count = 0;
        } else {
            cur.pass_count = -(P.pass_count + 1);
            if (e.problem.pa.yosekou <= P.pass_count + 1) {
                cur.flags |= kFlagPassMode | kFlagPassByCount;
                cur.pass_count = 0;
            }
        }
    } else {
        cur.ko_point = top->kou ? top->point : P.ko_point2;
        cur.ko_point2 = P.ko_point;
    }
    if (pass_mode(cur.flags) && cur.ko_point2 < kNone) {
        // The inherited ko stays only while its stone can still be taken as a ko.
        const b_gamt* k = node_string(e, cur.ko_point2);
        const mask kos = L.defender_to_move ? v.kos_att : v.kos_def;
        if (!k || k->nstone != 1 || k->nlib != 1 || !(k->libs & kos)) cur.ko_point2 = kNone;
    }
}

// Step 5: the kind byte of the node's GK slots.
void kind_byte(environment& e) {
    line_t& L = e.line;
    ply_record& cur = L.cur_ply;
    const int parent_goal = L.depth > 0 ? L.plies[L.depth - 1].goal_side : 0;
    int k = 0x80 | (L.defender_to_move ? 0x40 : 0);
    if (pass_mode(cur.flags)) {
        // After the passes a loss depends on the side to move and the ko
        // state only: the slot names no goal sides and no cause of the
        // passes, which the parent's probe of its children does not ask for.
        cur.gk_kind = static_cast<std::uint8_t>(k | 0x20);
        cur.goal_side = L.attacker_to_move;
        cur.flags &= ~kFlagRepeatSeen;
        return;
    }
    // Before them, the goal sides of the node and of its parent (the causes
    // of passes come only with pass mode).
    if (cur.goal_side == 1) k |= 0x10;
    if (parent_goal == 1) k |= 0x08;
    cur.gk_kind = static_cast<std::uint8_t>(k);
}

// Step 6: the repetition code as a node state.
int repetition_state(environment& e) {
    e.line.cur_ply.repeat_ply = -1;
    switch (repchk(e)) {
    case 0: return kNodeOpen;
    case 1: return kNodeLostByRule;
    case 2: return kNodeWonByRule;
    case 3: return kNodeLostByRepetition;
    case 4: return kNodeWonByRepetition;
    default: prnerr(e, kNodeRepeatCode);
    }
}

// Step 8: the defender's latest move as the life test's seed, and the move area.
struct seed_t {
    int point = kNone;             // region index, 63 none
    int ply = 0;                   // the ply after the seed move
    const b_gamt* move = nullptr;  // its record
};

seed_t life_seed(environment& e) {
    line_t& L = e.line;
    ply_record& cur = L.cur_ply;
    const geometry_t& g = e.geo;
    const int D = L.depth;
    seed_t s;
    cur.life_seed = kNone;
    if (D == 0 || (D == 1 && L.defender_to_move)) {
        cur.move_area = g.region_mask;
        return s;
    }
    const ply_record& P = L.plies[D - 1];
    const b_gamt* top = e.stack.gamt_cur;
    const int moves = e.stack.gamt_count;
    bool passed = false;
    for (int j = 0; j < D && j < moves; ++j) {
        const b_gamt* r = top - j;
        if (r->side != 1) continue;
        if (r->point == kPass) {
            passed = true;
        } else {
            s.point = r->point;
            s.ply = D - j;
            s.move = r;
        }
        break;
    }
    const mask area = P.move_area & ~marked_string(e);
    // A seed stone captured since then no longer marks the target's side.
    if (!passed && s.point >= 0 && s.point < limits::region_max && has(top->stones[1], s.point)) {
        const mask F = getpab(e.geo, area, bit(s.point)).set;
        // The problem is the target string's: a move the target's part of the
        // area does not reach is played elsewhere (tenuki), and the node is
        // read around every defender stone, as after a pass.
        const int t = target_index(e);
        const b_gamt* ts = t >= 0 && t < limits::region_max && has(top->stones[1], t) ? node_string(e, t) : nullptr;
        if (!ts || !(ts->string & area) || (ts->string & F)) {
            cur.life_seed = s.point;
            cur.move_area = F;
            return s;
        }
    }
    s = seed_t{};
    cur.move_area = getpab(e.geo, area, top->stones[1] & g.region_mask).set;
    return s;
}

// Step 11: whether a slot of the node's GK entry holds this node as lost.
bool node_slot_matches(const environment& e, const gksave* n) {
    const ply_record& cur = e.line.cur_ply;
    const bool pm = (cur.gk_kind & 0x20) != 0;
    for (int s = 0; s < gksave::slots && n->kind[s]; ++s) {
        if (n->kind[s] != cur.gk_kind || n->point[s] >= limits::region_max || !has(cur.life_areas, n->point[s]))
            continue;
        if (pm ? n->value[s] == cur.ko_point && n->extra[s] == cur.ko_point2
               : static_cast<std::int8_t>(n->value[s]) >= static_cast<std::int8_t>(cur.pass_count))
            return true;
    }
    return false;
}

// Step 21: the GK probe of candidate i's child position (the move on the board).
bool child_is_lost(environment& e, int i, const b_gamt& M) {
    const line_t& L = e.line;
    const ply_record& cur = L.cur_ply;
    const geometry_t& g = e.geo;
    const bool attacker = L.defender_to_move == 0;
    mask F = cur.move_area;
    const b_gamt* mk = node_string(e, kMarked);
    if (attacker && cur.life_seed < kNone && mk && has(mk->adjacent, i)) {
        const b_gamt* tm = trial_string(e, i, kMarked);
        F = getpab(e.geo, cur.move_area & ~(tm ? tm->string : 0), bit(cur.life_seed)).set;
    }
    const mask key_lo = (M.stones[0] | ~F) & g.region_mask;
    const mask key_hi = M.stones[1] & F & g.region_mask;
    const bool pm = pass_mode(cur.flags);
    int K, value;
    if (!pm) {
        K = (cur.gk_kind & 0xb3) | (attacker ? 0x40 : 0) | (cur.goal_side == 1 ? 0x08 : 0);
        value = -cur.pass_count;
    } else {
        K = (cur.gk_kind & 0xb0) | (attacker ? 0x40 : 0);
        value = trial_ko_value(e, i, cur.ko_point2);
    }
    const gksave* n = SrchGK(e.memo, e.report, key_lo, key_hi);
    if (!n) return false;
    const candval_t& T = e.node.cand_eval[i];
    const int stm = L.defender_to_move ? 1 : 0;
    bool match = false;
    for (int s = 0; s < gksave::slots && n->kind[s] && !match; ++s) {
        const int p = n->point[s];
        if (p >= limits::region_max || !has(cur.life_areas, p) || (attacker && !has(T.tgt_zone, p))) continue;
        if (pm) {
            match = n->kind[s] == K && n->value[s] == value && n->extra[s] == cur.ko_point;
        } else {
            const bool kind_ok = n->kind[s] == K || (!(n->kind[s] & 0x20) && L.defender_to_move == cur.goal_side &&
                                                     (n->kind[s] ^ K) == 0x10);
            match = kind_ok && static_cast<std::int8_t>(value) <= static_cast<std::int8_t>(n->value[s]);
        }
    }
    ++stat(e.report.stats, match ? kGkHits + stm : kGkMisses + stm);
    return match;
}

// The empty points beside the attacker's stones inside the region.
mask inside_libs(const environment& e) {
    mask libs = 0;
    for (int p : points(e.node.vald.stone[0])) libs |= e.geo.adj_mask[p];
    return libs & e.node.vald.empty & e.geo.region_mask;
}

// Step 15: the target area of an open node; false when the pass is no longer allowed.
void target_area(environment& e, int v_life, bool& pass_ok) {
    vald_t& v = e.node.vald;
    ply_record& cur = e.line.cur_ply;
    const geometry_t& g = e.geo;
    tmskset(e.geo, e.stack, e.node, e.line);
    v.open_area &= v.tmask_open0;
    const mask weak = v.empty & ~v.tmask_open0;
    const mask wall = e.stack.gamt_cur->stones[0] & g.region_mask & ~v.tmask_open0;
    v.enc_weak |= weak;
    v.enc_wall_ext |= wall;
    v.enc_area |= weak | wall;
    e.node.cand_eval[kCurrent].enc_area |= weak | wall;
    dmskset(e.geo, e.stack, e.node, e.line);
    if (cur.node_state != kNodeOpen) return;
    ikiarchk(e);
    const int t = tenchk(e);
    if (t == kNodeWonByRule || t == kNodeLostByRule) cur.node_state = t;
    // On a settled position (dead or alive whatever the mover does) the pass
    // is one of the root's winning moves, for either side, whatever the
    // life-area check makes of the areas (a live group it leaves unsettled
    // lives after the pass too): the end-of-line rule does not take it from
    // the root's candidates, also under the mode word 0.
    const bool lists_every_win = problem_root(e.line) && pass_read_as_move(e);
    if (t == 0 && v_life != 2 && !lists_every_win) pass_ok = false;
    mask area = e.line.defender_to_move ? v.tmask_open : v.tmask;
    // The problem's root lists every winning first move: the attacker's fills
    // of points that the target area counts as settled stay candidates there,
    // and so do the defender's moves on the liberties of the attacker's stones
    // inside the region (they may win as well as any other move; below the
    // root one winning move is enough).
    if (problem_root(e.line)) area |= v.tmask_open0 & (e.line.defender_to_move ? inside_libs(e) : ~mask{0});
    cur.excluded |= ~area;
    if (v.esc_moves & v.empty) cur.excluded |= v.esc_moves;
}

// Step 17: an open node repeating an earlier ply R of the line takes over
// R's candidates instead of being examined again.
bool take_over(environment& e, bool pass_ok) {
    line_t& L = e.line;
    ply_record& cur = L.cur_ply;
    const int D = L.depth;
    const int R = cur.repeat_ply;
    if (D <= L.base_depth + 2 || cur.node_state != kNodeOpen || !(cur.flags & (kFlagKoCycle | kFlagPassCycle)) ||
        pass_mode(cur.flags) || R < 0 || R >= D)
        return false;
    const ply_record& r = L.plies[R];
    if (r.flags & kFlagNoTakeover) return false;
    cur.excluded |= r.excluded & ~bit(kPass);
    cur.cand_mask = r.cand_mask;
    cur.ladder_strings = r.ladder_strings;
    // The stage results of the same position.
    cur.stage_a_mask = r.stage_a_mask;
    cur.stage_a_answer = r.stage_a_answer;
    cur.b_pair_area = r.b_pair_area;
    cur.stage_c_mask = r.stage_c_mask;
    cur.gk_point = r.gk_point;
    cur.answer_word = r.answer_word;
    cur.first_reply = r.first_reply;
    cur.second_reply = r.second_reply;
    cur.q_reply = r.q_reply;
    cur.o_reply[0] = r.o_reply[0];
    cur.o_reply[1] = r.o_reply[1];
    cur.o_none_area = r.o_none_area;
    cur.o_reply_area[0] = r.o_reply_area[0];
    cur.o_reply_area[1] = r.o_reply_area[1];
    cur.question_mask = r.question_mask;
    cur.p_area = r.p_area;
    cur.p_area_in = r.p_area_in;
    cur.b_moves = r.b_moves;
    cur.b_open = r.b_open;
    cur.b_move_areas = r.b_move_areas;
    cur.b_eyes = r.b_eyes;
    cur.q_mask = r.q_mask;
    cur.carry_masks[0] = r.carry_masks[0];
    cur.carry_masks[1] = r.carry_masks[1];
    L.ply_aux[D] = L.ply_aux[R];
    L.btl_point[D] = L.btl_point[R];
    L.btl_code[D] = L.btl_code[R];
    for (int k = 0; k < limits::W; ++k) {
        L.ply_outside[D][k] = L.ply_outside[R][k];
        L.ply_me_low[D][k] = L.ply_me_low[R][k];
        L.cand_priority[D][k] = L.cand_priority[R][k];
    }
    int n = 0;
    for (int k = 0; k < limits::W - 1 && L.cand_list[R][k] != kEnd; ++k) {
        const int c = L.cand_list[R][k];
        if (c < 0 || c > kPass || (c == kPass && !pass_ok)) continue;
        L.cand_list[D][n++] = c;
    }
    L.cand_list[D][n] = kEnd;
    L.cand_cursor[D] = 0;
    ++e.report.stats.reused_lists;
    return true;
}

}  // namespace

int tsuchk(environment& e, int& pending) {
    line_t& L = e.line;
    ply_record& cur = L.cur_ply;
    vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const int D = L.depth;
    const int nn = e.bsize * e.bsize;
    pending = 0;
    if (L.status_word >= 2) {
        pending = L.status_word;
        return -1;
    }
    if (D < 0 || D >= limits::ply_rows) {
        L.status_word = 10;
        pending = 10;
        return -1;
    }
    const int B = L.base_depth;
    const int pf = L.status_word == 1 ? 1 : 0;
    const bool defender = L.defender_to_move != 0;
    const int stm = defender ? 1 : 0;

    // 1-2. The working record and the census.
    cur = ply_record{};
    L.move_seq[D] = -1;
    L.answer_extra = 0;
    gamvalp(e.geo, e.stack, e.node, e.report);
    cur.life_point = -1;
    cur.life_seed = kNone;
    cur.answer_word = cur.first_reply = cur.second_reply = cur.q_reply = -1;
    cur.o_reply[0] = cur.o_reply[1] = -1;
    cur.node_state = kNodeOpen;
    const candval_t& R63 = e.node.cand_eval[kCurrent];
    cur.excluded = v.stone[0] | v.stone[1] | (defender ? R63.eyes_att : R63.eyes_def);
    cur.pos_stones[0] = v.stone[0];
    cur.pos_stones[1] = v.stone[1];
    cur.kos[0] = v.kos_def;
    cur.kos[1] = v.kos_att;
    cur.ko_point = cur.ko_point2 = kNone;

    // 3-5. Goal side, passes and ko points, the kind byte.
    bool pass_ok = true;
    if (D == 0) {
        const int goal = L.status_word ? L.defender_to_move : L.attacker_to_move;
        e.problem.root_goal_side = goal;
        cur.goal_side = goal;
        cur.excluded |= e.problem.root_mask;
        pass_ok = !has(e.problem.root_mask, kPass);
        if (e.problem.pa.yosekou == 0) cur.flags |= kFlagPassMode;
    } else {
        inherit(e, pass_ok);
    }
    kind_byte(e);
    // Every move the stack takes, as far as the position and the host allow.
    const mask every_move = cur.excluded;

    // 6-7. Repetition; a replay base that repeats ends here.
    cur.node_state = repetition_state(e);
    if (B != 0 && D == B && cur.node_state >= 2) {
        if (cur.node_state & 1) {
            pending = 20;
            return -1;
        }
        return nn + 2;
    }

    // 8-9. The life test from the defender's latest move.
    const seed_t seed = life_seed(e);
    const int read = iki(e, seed.point, seed.point < kNone ? seed.ply : D, seed.move);
    // The problem is the target string's: once it is captured the defender
    // has failed, whatever other group of its colour still lives.
    const int life = target_stands(e, e.stack.gamt_cur->stones[1]) ? read : 1;
    // A loss registered for this node holds for the life of the key string
    // the life test centred it on.
    cur.gk_point = cur.life_point;

    // 10-11. The node's own GK probe.
    const b_gamt* top = e.stack.gamt_cur;
    const bool skip_probe =
        D < B + 2 || cur.node_state != kNodeOpen || (defender && cur.life_area_count > 1) ||
        (cur.flags & kFlagNoNodeProbe) ||
        (pass_mode(cur.flags) && top->point == kPass && D > 0 && (L.plies[D - 1].flags & kFlagRepeatMove));
    L.win_masks[D + 2] = 0;
    if (!skip_probe) {
        mask lo, hi;
        gk_keys(e.geo, cur, lo, hi);
        cur.gk_node = SrchGK(e.memo, e.report, lo, hi);
        if (cur.gk_node) {
            if (node_slot_matches(e, cur.gk_node)) {
                cur.node_state = kNodeLost;
                cur.flags |= kFlagGkSettled;
                ++stat(e.report.stats, kGkHits + stm);
            } else {
                ++stat(e.report.stats, kGkMisses + stm);
            }
        }
    }

    // 12-14. The life test's verdict.
    if (life == 2) {
        if (D > B) {
            cur.node_state = defender ? kNodeWon : kNodeLost;
        } else if (defender) {
            L.base_verdict[pf] = kNodeWonByRule;
            if (cur.life_point < 0) {
                pending = 14;
                return nn;
            }
            cur.node_state = kNodeOpen;
        } else if (cur.life_point < 0) {
            L.base_verdict[pf] = kNodeLostByRule;
            pending = 14;
            return -1;
        } else {
            cur.node_state = kNodeOpen;
        }
        cur.flags |= kFlagSettled;
    } else if (life == 1) {
        if (D > B) {
            cur.node_state = defender ? kNodeLostByRule : kNodeWonByRule;
        } else if (!defender && !problem_root(L)) {
            L.base_verdict[pf] = kNodeWonByRule;
            pending = 4;
            return nn;
        } else if (!defender) {
            // The problem's root stays open on a dead target: it lists every
            // killing first move, the pass among them, as any root does.
            cur.node_state = kNodeOpen;
        } else {
            cur.node_state = kNodeLostByRule;
            if (D < B) {
                pending = 23;
                return -1;
            }
        }
        cur.flags |= kFlagSettled;
    }
    // An open base keeps the life test's verdict of a live target for the
    // report; an open root on a dead target reports as any open base.
    if (D == B) L.base_verdict[pf] = cur.node_state != kNodeOpen ? cur.node_state : (life == 2 ? life : 0);

    // 15-16. Target area, life areas, ko and seki rules; the pass.
    if (cur.node_state == kNodeOpen) target_area(e, life, pass_ok);
    // A root the life test settles (the target dead with the attacker to
    // move) reads out every move the stack takes: the readings that narrow
    // the candidates of a live fight (the life zone, the target area, the
    // quick tests' drops, the shape rules) say nothing of a dead group.
    const bool settled_root = problem_root(L) && !defender && life == 1 && cur.node_state == kNodeOpen;
    if (settled_root) {
        cur.excluded = every_move;
        // The dead group's own answer, the attacker's pass, stays a first
        // move in every pass mode unless the host excluded it.
        pass_ok = !has(e.problem.root_mask, kPass);
    }
    if (pass_ok) cur.excluded &= ~bit(kPass);
    else cur.excluded |= bit(kPass);

    // 17. A repeated position takes over its earlier candidates.
    if (take_over(e, pass_ok)) {
        pending = 1;
        return -1;
    }
    e.node.saved_enc_wall = v.enc_wall;
    e.node.saved_marked = v.marked;
    e.node.saved_enc_area = v.enc_area;

    // 18-23. The candidate loop.
    mask dropped = 0, captures = 0, refused = 0;
    const bool loop_runs = cur.node_state == kNodeOpen;
    if (loop_runs) {
        for (int i = 0; i < limits::region_max && g.region_points[i] != -1; ++i) {
            if (has(cur.excluded, i)) continue;
            // A move the stack refuses (or has no room for) is no candidate.
            if (b_gamchk(e.stack, e.geo, i, stm) < 0) {
                cur.excluded |= bit(i);
                refused |= bit(i);
                continue;
            }
            int q = defender ? lichk(e, i) : sichk(e, i, seed.point, seed.move);
            if (q < 0) q = kQuickDecides;
            // The target decides: a capture of the target string wins for the
            // attacker; a defender move wins by its quick test only when the
            // group that test reads alive holds the target.
            if (!defender && !target_stands(e, e.stack.gamt_cur->stones[1])) q = kQuickWins;
            else if (defender && q == kQuickWins && !target_stands(e, e.node.cand_eval[i].group)) q = 0;
            v.quick_tested |= bit(i);
            const b_gamt* tm = trial_string(e, i, i);
            const b_gamt M = tm ? *tm : *e.stack.gamt_cur;
            if ((tm ? tm->nlib : cnt(mask(M.adjacent & M.empty))) == 1) v.self_atari |= bit(i);
            if (D > B && q != 0) {
                b_gambwd(e.stack);
                if (q == kQuickDrop) {
                    dropped |= bit(i);
                    continue;
                }
                if (q == kQuickWins) {
                    cur.node_state = kNodeWon;
                    L.move_seq[D] = g.region_points[i];
                    cur.flags |= kFlagSettled;
                } else {
                    cur.node_state = kNodeWonByRule;
                }
                break;
            }
            if (q == kQuickDrop) {
                b_gambwd(e.stack);
                dropped |= bit(i);
                continue;
            }
            if (q == kQuickWins || q == kQuickDecides) {
                // The base collects every winning first move.
                L.move_seq[D] = g.region_points[i];
                L.answer_extra |= bit(i);
            }
            // 20. In pass mode a ko capture of the ko stone is no candidate.
            if (pass_mode(cur.flags) && M.kou && has(M.captured, cur.ko_point)) {
                cur.excluded |= bit(i);
                b_gambwd(e.stack);
                continue;
            }
            // 21. A child found lost in the GK table wins the node.
            if (repchkx(e) == 0 && !(cur.flags & kFlagNoChildProbe) && (defender || cur.life_area_count <= 1) &&
                child_is_lost(e, i, M)) {
                cur.node_state = kNodeWon;
                cur.flags |= kFlagGkSettled;
                v.settled |= bit(i);
                L.move_seq[D] = g.region_points[i];
                if (D > B) {
                    b_gambwd(e.stack);
                    break;
                }
                cur.node_state = kNodeOpen;
            }
            // 22-23. Shape marks with the move on the board, then take it back.
            shape_marks(e, i, captures);
            b_gambwd(e.stack);
        }
    }

    // 24. Capture ko marks; the node state after the loop.
    capture_ko_marks(e, captures);
    if (D < B) {
        cur.node_state = kNodeOpen;
        cur.excluded |= dropped & ~v.quick_tested;
    } else {
        if (v.settled) cur.node_state = D == B ? kNodeOpen : kNodeWon;
        cur.excluded |= dropped;
    }

    // 25. Pruning (not after a loop that did not run).
    if (loop_runs && cur.node_state == kNodeOpen) prune_candidates(e);
    // 26. Narrow search below a parent that has tried many candidates.
    if (cur.node_state == kNodeOpen && D > 2 && (e.problem.pa.rule_bits & kRuleNarrow) &&
        L.cand_cursor[D - 1] > kNarrowCursor)
        cur.node_state = kNodeWonByRepetition;
    // 27. Hand on.
    L.cand_cursor[D] = 0;
    if (L.status_word > 1) pending = L.status_word;
    if (cur.node_state == kNodeOpen) tsuchk_s(e);
    if (settled_root && cur.node_state == kNodeOpen) cur.excluded = every_move | refused | (cur.excluded & bit(kPass));
    return -1;
}

}  // namespace tsucr
