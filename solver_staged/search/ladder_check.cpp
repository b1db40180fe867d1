// Ladder pre-check of an open node (tsuchk_s): captured short strings and
// their capturing moves, failing defender cuts, self-ladder moves, rescues,
// and the connection sets cleared of the captured strings' liberties.
#include "solver_staged/search/ladder_check.h"

#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/ladder.h"
#include "solver_staged/search/repetition.h"
#include "solver_staged/search/trial.h"

namespace tsucr {

namespace {

constexpr int kRegionMax = limits::region_max;

bool on_region(int i) { return i >= 0 && i < kRegionMax; }

// Shared view of the node for the readings below.
struct ladder_ctx {
    int m = 0, o = 1;  // side to move, the other side
    int kf[2] = {0, 0};
    mask kos[2] = {0, 0};  // [s]: where side s can take a ko
    mask classes = 0;
    mask chain_strings = 0;  // attacker strings the edge-chain rules settle
    mask released = 0;       // failing cuts given back by two-liberty attacker strings
    mask near = 0;           // neighbours of the self-ladder moves
};

// The string of the node's position on index i; null for no stone.
b_gamt* node_string(const environment& e, int i) {
    const vald_t& v = e.node.vald;
    return string_on<mask>(e.node.cur_strings, v.stone[0] | v.stone[1] | bit(kMarked), i);
}

// Eye points of record rec for side s (its eyes_def for 0, eyes_att for 1).
mask eyes(const candval_t& rec, int s) { return s == 0 ? rec.eyes_def : rec.eyes_att; }

// The trial records of candidate k, when its quick test ran at this node.
const b_gamt* tried_string(const environment& e, int k) {
    if (!on_region(k) || !has(e.node.vald.quick_tested, k)) return nullptr;
    return trial_string(e, k, k);
}

// Whether B holds two or more points and its lowest has no neighbour in B.
bool two_apart(const environment& e, mask B) {
    const int b = low(B);
    return b >= 0 && cnt(B) >= 2 && !(e.geo.adj_mask[b] & B);
}

// Step 0: the ko flags, bit 0 of the reader's option per side (the escaper
// is taken to win kos).
void ko_flags(const environment& e, ladder_ctx& c) {
    const vald_t& v = e.node.vald;
    const ply_record& cur = e.line.cur_ply;
    const int m = c.m, o = c.o;
    auto set = [&](int fo, int fm) {
        c.kf[o] = fo;
        c.kf[m] = fm;
    };
    if (cur.flags & kFlagPassMode) return set(1, 1);
    if (m != cur.goal_side) return set(1, 0);
    if (e.stack.gamt_cur->kou != 0 || v.nkos[o] >= 2) return set(1, 0);
    if (v.nkos[o] == 0 || v.nkos[m] == 0) return set(0, 1);
    for (int k : points(c.kos[m])) {
        if (!tried_string(e, k)) continue;  // no trial records of this node
        if (eyes(e.node.cand_eval[k], o) & c.kos[o]) return set(0, 1);
    }
    set(1, 0);
}

// Step 1.2: the edge-chain rules of an attacker string of two liberties;
// the point that settles it, or 0.
mask edge_chain_bits(const environment& e, const b_gamt& S) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const problem_t& P = e.problem;
    const int chains = P.edge_chain_count < limits::edge_chains ? P.edge_chain_count : limits::edge_chains;
    auto chain = [&](int at, int p, int code) {
        for (int k = 0; k < chains; ++k)
            if (P.edge_chains[k][at] == p && P.edge_chain_result[k] == code) return k;
        return -1;
    };
    // Rule A.
    const int pa = low(mask(g.line2_pts & g.class1_pts & S.adjacent));
    if ((S.libs & ~(g.edge_pts | g.line2_pts)) && !(S.adjacent & v.atari) && pa >= 0) {
        int k = -1;
        for (int j = 0; j < chains && k < 0; ++j)
            if (P.edge_chains[j][1] == pa && (P.edge_chain_result[j] == 0 || P.edge_chain_result[j] == 2)) k = j;
        if (k >= 0) {
            int X = pa;
            if (P.edge_chain_result[k] == 2) {
                X = low(mask(S.libs & g.edge_pts));
                if (X < 0) X = low(mask(S.libs & g.line2_pts));
            }
            if (X >= 0) return bit(X);
        }
    }
    // Rule B.
    if (!(S.string & g.edge_pts & g.class1_pts)) return 0;
    int p = -1, k = -1;
    if (S.libs & g.line2_pts & g.class1_pts) {
        p = low(mask(S.libs & g.line2_pts & g.class1_pts & S.adjacent));
        k = chain(1, p, 0x10);
    } else if (S.libs & g.line2_pts & g.class2_pts) {
        p = low(mask(g.line2_pts & g.class2_pts & S.adjacent));
        if (p >= 0) k = chain(3, p, 0x52);
    }
    if (k < 0 || p < 0) return 0;
    return (g.adj_mask[p] & v.stone[1] & ~v.atari) ? bit(p) : 0;
}

// Step 1.4: the reader's option for a string of side K.
int read_option(const environment& e, const ladder_ctx& c, const b_gamt& S, int K) {
    const int goal = e.line.cur_ply.goal_side;
    if (c.kf[K]) {
        if (K == 0 && c.m == 1 && c.m == goal && S.nstone > 1) return 0;
        return K == c.o ? 3 : 1;
    }
    if (K == c.m) return 0;
    if (c.m == goal) return 2;
    return (S.libs & c.kos[c.m]) ? 2 : 3;
}

// Step 1: the strings of at most two liberties that a ladder captures.
void read_strings(environment& e, ladder_ctx& c) {
    const geometry_t& g = e.geo;
    vald_t& v = e.node.vald;
    const ply_record& cur = e.line.cur_ply;
    const bool pass_mode = (cur.flags & kFlagPassMode) != 0;
    for (int n = 0; n < v.nstrings && n < limits::W; ++n) {
        const int q = e.node.string_list[n];
        const b_gamt* S = node_string(e, q);
        if (!S || !on_region(q)) continue;
        const int K = S->side;
        if (S->nlib > 2 || ((S->string & v.enc_wall_ext) && !(S->adjacent & g.class1_pts))) continue;
        mask bits = 0;
        if (K == 0 && S->nlib == 2) {
            bits = edge_chain_bits(e, *S);
            if (bits) c.chain_strings |= S->string;
        }
        if (pass_mode && S->nlib == 1 && ((K == c.o && q != cur.ko_point) || (K == c.m && q != cur.ko_point2)))
            bits = S->libs;
        if (!bits) {
            bits = b_shichk(e, e.geo, e.stack, e.report, q, K, read_option(e, c, *S, K));
            if (bits & c.kos[K ^ 1]) bits |= c.kos[K ^ 1] & S->libs;
            if (!bits) continue;
        }
        if (K == c.o) {
            // The side to move captures S: its first moves, less kos and self-ataris.
            const mask L = bits & ~cur.excluded;
            const int count = cnt(L);
            for (int p = high(L); p >= 0; p = high(mask(L & (bit(p) - 1)))) {
                if (has(c.kos[c.o], p)) {
                    bits &= ~bit(p);
                } else if (count >= 2) {
                    const b_gamt* t = tried_string(e, p);
                    if (t && t->ncapt == 0 && t->nlib == 1 && ((bits & ~v.self_atari) || !has(S->libs, p)))
                        bits &= ~bit(p);
                }
                if (has(bits, p)) e.node.cand_eval[p].ladder_strs |= S->string;
            }
            if (!(bits & ~cur.excluded)) {
                bits |= L;
                for (int p : points(L)) e.node.cand_eval[p].ladder_strs |= S->string;
            }
        }
        v.ladder_strings |= S->string;
        e.node.cand_eval[q].ladder_pts = bits;
    }
}

// A position for the failing-cut rules: the node's, or a trial's.
struct cut_view {
    mask att = 0, def = 0;  // stones of each side
    mask atari = 0, lib2 = 0;
    mask ladder = 0;      // captured strings that count against a cut
    mask enc_area = 0;    // the enclosure's area
    mask group_libs = 0;  // a trial: liberties of the target group (else all points)
    int skip_edge = -1;   // a trial: its own point, ignored by the open-edge rule
    bool trial = false;
};

// Whether the defender's cut at p fails in view w (steps 2 and 3.7).
bool cut_fails(environment& e, const ladder_ctx& c, const cut_view& w, int p) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const mask N = g.adj_mask[p], Dg = g.ring2_mask[p];
    const mask O = N & w.att & (w.ladder | w.atari);
    const mask an = N & w.att;
    if (O & ~w.atari) return false;
    if (Dg & v.open_edge & g.line2_pts & ~bit(w.skip_edge)) return false;
    if (has(g.line2_pts, p) && within(mask(Dg & g.edge_pts), mask(w.def & ~w.atari))) return false;
    if (cnt(O) > 1) return false;
    if (!O) {
        const mask open = N & ~w.att;
        if (!open) return false;
        if (one(open) && !(w.trial && has(w.group_libs, p))) return false;
    }
    if (has(g.edge_pts, p) && (N & w.def & ~w.lib2)) return false;
    if (has(g.class1_pts & g.line2_pts, p) && !(an & w.ladder) && !(N & g.edge_pts & w.def & ~w.lib2) &&
        !(an & g.edge_pts & w.lib2) && !(Dg & g.edge_pts & w.def & ~w.atari))
        return true;
    if (within(an, w.enc_area)) return false;
    // Read it: the cut fails when it is illegal or its stone is caught.
    const int r = b_gamchk(e.stack, e.geo, p, 1);
    if (r == kStackFull) return false;  // no room to read: not shown to fail
    if (r < 0) return true;
    bool fails = false;
    if (r != 1) fails = b_shichk(e, e.geo, e.stack, e.report, p, 1, c.kf[1]) != 0;
    b_gambwd(e.stack);
    return fails;
}

// Step 2: failing cuts at the attacker's shared liberties in the node's position.
void node_cuts(environment& e, ladder_ctx& c) {
    vald_t& v = e.node.vald;
    const b_gamt* t = e.stack.gamt_cur;
    cut_view w;
    w.att = t->stones[0] & e.geo.region_mask;
    w.def = t->stones[1] & e.geo.region_mask;
    w.atari = v.atari;
    w.lib2 = v.lib2;
    w.ladder = v.ladder_strings;
    w.enc_area = v.enc_area;
    mask& bad = e.node.cand_eval[kCurrent].bad_moves;
    const mask P = v.shared_libs[0] & ~v.esc_cands_adj & ~v.cnn_cand[0] & e.geo.region_mask;
    for (int p = high(P); p >= 0; p = high(mask(P & (bit(p) - 1))))
        if (cut_fails(e, c, w, p)) bad |= bit(p);
    if (bad) {
        for (int k = v.side_count[0] - 1; k >= 0; --k) {
            const b_gamt* A = node_string(e, e.node.side_lists[0][k]);
            if (!A || A->nlib > 3) continue;
            const mask B = bad & A->libs;
            if (two_apart(e, B)) {
                bad &= ~A->libs;
                c.released |= B;
            }
        }
    }
    v.cnn_cand[0] |= bad;
}

// Step 3.7: failing cuts in the trial position of the attacker's candidate r.
void trial_cuts(environment& e, const ladder_ctx& c, int r) {
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    candval_t& T = e.node.cand_eval[r];
    const b_gamt* t = e.stack.gamt_cur;
    cut_view w;
    w.trial = true;
    w.att = t->stones[0] & g.region_mask;
    w.def = t->stones[1] & g.region_mask;
    w.atari = T.atari;
    w.lib2 = T.lib2;
    w.ladder = v.ladder_strings & ~v.ladder_rescued;
    w.enc_area = T.enc_area;
    w.group_libs = T.group_libs;
    w.skip_edge = r;
    mask& BR = T.bad_moves;
    const mask P = T.shared_libs & ~v.esc_cands_adj & ~T.cnn_cand & g.region_mask;
    for (int p = high(P); p >= 0; p = high(mask(P & (bit(p) - 1))))
        if (cut_fails(e, c, w, p)) BR |= bit(p);
    if (BR) {
        const mask reps = T.side_reps[0] & g.region_mask;
        for (int a = high(reps); a >= 0; a = high(mask(reps & (bit(a) - 1)))) {
            const b_gamt* A = trial_string(e, r, a);
            if (!A || A->nlib > 3) continue;
            const mask B = BR & A->libs;
            if (!B) continue;
            if (B & c.released) {
                const int f = low(mask(B & c.released));
                if (T.shared_libs & A->libs & ~T.cnn & ~bit(f)) BR &= ~B;
            } else if (two_apart(e, B)) {
                BR &= ~B;
            }
        }
    }
    T.cnn_cand |= BR;
}

// Step 3.5: whether candidate r (on the board as M) rescues the captured
// string s of the side to move.
bool rescues(environment& e, const ladder_ctx& c, int r, const b_gamt& M, int s) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const b_gamt* C = node_string(e, s);
    const b_gamt* t = e.stack.gamt_cur;
    const b_gamt* N2 = string_on<mask>(e.stack.string_map[e.stack.gamt_count], t->stones[0] | t->stones[1], s);
    if (!C || !N2) return false;
    const mask libs2 = N2->adjacent & t->empty;
    const int n2 = has(N2->string, kMarked) ? kEnd : cnt(libs2);
    const candval_t& T = e.node.cand_eval[r];
    if (C->string & M.adjacent) return !has(v.ladder_strings2, r);
    if (C->string & c.chain_strings) {
        if (n2 > 2) return true;
        return n2 == 2 && !has(v.ladder_strings2, r) &&
               ((T.atari & N2->adjacent) || (T.cnn & libs2 & (g.line2_pts | g.edge_pts)) ||
                (T.ladder_strs & g.class1_pts & N2->adjacent));
    }
    const mask X = c.m == 0 ? C->string : C->adjacent;
    if (!(X & v.tmask_open)) return false;
    if (N2->nstone >= 2 && cnt(libs2) <= 1) return false;
    return b_shichk(e, e.geo, e.stack, e.report, s, c.m, c.kf[c.m]) == 0;
}

// Step 3: each candidate of the side to move, played on the board.
void read_candidates(environment& e, ladder_ctx& c) {
    const geometry_t& g = e.geo;
    vald_t& v = e.node.vald;
    ply_record& cur = e.line.cur_ply;
    const candval_t& R63 = e.node.cand_eval[kCurrent];
    const int m = c.m, o = c.o;
    for (int r = 0; r < kRegionMax && g.region_points[r] != -1; ++r) {
        if (has(cur.excluded, r)) continue;
        // 3.1 A move the stack refuses is no candidate.
        const int played = b_gamchk(e.stack, e.geo, r, m);
        if (played == kStackFull) continue;
        if (played < 0) {
            cur.excluded |= bit(r);
            continue;
        }
        // 3.2 The move's string with its liberties.
        const b_gamt* top = e.stack.gamt_cur;
        const b_gamt* tm = has(v.tried, r) ? trial_string(e, r, r) : nullptr;
        b_gamt M = tm ? *tm : *top;
        if (!tm) {
            M.libs = M.adjacent & top->empty;
            M.nlib = has(M.string, kMarked) || (m == 0 && (M.string & g.class3_pts)) ? kEnd : cnt(M.libs);
        }
        candval_t& T = e.node.cand_eval[r];
        const mask own = top->stones[m] & g.region_mask;

        // 3.3 Self-ladder.
        mask bits = 0;
        if (M.nlib <= 2) {
            bits = M.nlib == 1 && M.nstone >= 2 ? M.libs : b_shichk(e, e.geo, e.stack, e.report, r, m, c.kf[m]);
            if (M.nlib == 1 && M.nstone == 2 && M.ncapt == 0 &&
                (M.libs & (eyes(R63, o) | v.cnn[m]) & v.shared_libs[m])) {
                const int f = low(M.libs);
                if (g.adj_mask[f] & ~own) {
                    if (!has(v.shared_libs[o], r)) cur.chk_moves |= bit(r);
                } else if (!has(v.shared_libs[o], r)) {
                    cur.excluded |= bit(r);
                } else if (M.libs & eyes(R63, o)) {
                    cur.chk_moves |= bit(r);
                }
            }
        }
        // 3.4 A move that runs into a ladder of its own.
        if (bits) {
            T.ladder_nbrs |= M.adjacent;
            v.ladder_strings2 |= bit(r);
            const int f = M.nlib == 1 ? low(M.libs) : -1;
            if (f >= 0 && (T.ladder_strs & top->stones[o] & g.adj_mask[f])) {
                v.ladder_strings2 &= ~bit(r);
            } else if (m == 1 && M.ncapt == 0 && M.nstone >= 2 && !(M.adjacent & T.atari) &&
                       within(M.libs, c.classes) && has(g.class2_pts, r)) {
                cur.excluded |= bit(r);
            } else if (m == 1 && M.ncapt == 0 && M.nstone >= 2 && (M.adjacent & v.marked) &&
                       !(M.ring2 & top->stones[1])) {
                cur.chk_moves |= bit(r);
            }
            if (M.nlib >= 2 && has(v.ladder_strings2, r) && (g.adj_mask[r] & v.empty)) c.near |= g.adj_mask[r];
        }
        // 3.5 Rescues of the side to move's captured strings.
        if (!(v.nkos[m] == 1 && has(c.kos[m], r) && m != cur.goal_side)) {
            for (int k = 0; k < v.side_count[m] && k < limits::W; ++k) {
                const int s = e.node.side_lists[m][k];
                if (!on_region(s) || !e.node.cand_eval[s].ladder_pts) continue;
                if (!rescues(e, c, r, M, s)) continue;
                e.node.cand_eval[s].ladder_hits |= bit(r);
                if (const b_gamt* C = node_string(e, s)) v.ladder_rescued |= C->string;
            }
        }
        // 3.6 A lone defender stone on the first line beside captured strings.
        if (m == 1 && M.ncapt == 0 && has(g.class2_pts & g.edge_pts, r) && (M.ring2 & v.ladder_strings) &&
            !(g.adj_mask[r] & top->stones[0]) && M.nstone == 1)
            cur.excluded |= bit(r);
        // 3.7 Failing cuts after the attacker's move (its trial records are this node's).
        if (m == 0 && tried_string(e, r)) trial_cuts(e, c, r);
        // 3.8
        b_gambwd(e.stack);
    }
}

// Step 4: the parent's question area, the connection sets cleared.
void close(environment& e, ladder_ctx& c, int lastmv) {
    const geometry_t& g = e.geo;
    vald_t& v = e.node.vald;
    ply_record& cur = e.line.cur_ply;
    const int D = e.line.depth;
    const int m = c.m, o = c.o;
    if (m == 1 && D > 0 && D <= limits::ply_rows) {
        const ply_record& P = e.line.plies[D - 1];
        mask Qm = P.first_reply == kNone && !has(P.question_mask, lastmv) ? P.question_mask : 0;
        cur.excluded |= Qm & e.node.cand_eval[kCurrent].enc_extra;
    }
    for (int s = 0; s < 2; ++s)
        if (!within(v.cnn[s], v.cnn_cand[s])) prnerr(e, kLadderCnnOutside);
    auto drop_all = [&](mask x, mask keep_for) {
        for (int r : points(mask(g.region_mask & ~keep_for))) {
            e.node.cand_eval[r].cnn &= ~x;
            e.node.cand_eval[r].cnn_cand &= ~x;
        }
    };
    const mask near = c.near & v.shared_libs[m];
    for (int p = high(near); p >= 0; p = high(mask(near & (bit(p) - 1)))) {
        if (!has(v.cnn_cand[m], p) || (g.adj_mask[p] & v.stone[o])) continue;
        drop_all(bit(p), 0);
        v.cnn[m] &= ~bit(p);
        v.cnn_cand[m] &= ~bit(p);
    }
    for (int n = 0; n < v.nstrings && n < limits::W; ++n) {
        const int q = e.node.string_list[n];
        const b_gamt* S = node_string(e, q);
        if (!S || !(S->string & v.ladder_strings) || (S->nlib == 1 && S->nstone > 1)) continue;
        if (S->side == m) {
            v.cnn[m] &= ~S->libs;
            v.cnn_cand[m] &= ~S->libs;
            drop_all(S->libs, on_region(q) ? e.node.cand_eval[q].ladder_hits : 0);
        } else {
            v.cnn[o] &= ~S->libs;
            v.cnn_cand[o] &= ~S->libs;
        }
    }
    cur.ladder_strings = v.ladder_strings;
}

}  // namespace

void tsuchk_s(environment& e) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const line_t& L = e.line;
    ladder_ctx c;
    c.m = L.defender_to_move ? 1 : 0;
    c.o = 1 - c.m;
    c.kos[0] = v.kos_def;
    c.kos[1] = v.kos_att;
    c.classes = g.class1_pts | g.class2_pts | g.class3_pts;
    // The previous move's region index; 63 at the root (no move) or after a pass.
    int lastmv = kNone;
    if (L.depth > 0 && L.depth <= limits::ply_rows) {
        const int mv = L.move_seq[L.depth - 1];
        if (mv >= 0 && mv < kPointTable) lastmv = g.region_index[mv];
    }
    ko_flags(e, c);
    read_strings(e, c);
    if (c.m == 0 || L.depth == 0) node_cuts(e, c);
    read_candidates(e, c);
    close(e, c, lastmv);
}

}  // namespace tsucr
