// Escape reading: the route table and escchk.
#include "solver_staged/reading/escape.h"

#include <algorithm>
#include <initializer_list>

namespace tsucr {

namespace {

struct route_row {
    std::int32_t word;
    std::initializer_list<int> codes;
};

// Every chain code with a non-zero route word; all other codes hold 0.
constexpr std::array<std::int32_t, kRouteEntries> make_tardtbl() {
    const route_row rows[] = {
        // Open routes.
        {0x10020, {1, 8, 12, 24, 28, 65, 72, 265, 268, 329, 521, 585}},
        {0x10080, {3, 18, 22, 67, 261, 262, 263, 293}},
        {0x100c0, {2}},
        {0x10100, {133, 135, 165, 523, 527, 542, 587}},
        {0x10110, {134}},
        {0x10111, {526}},
        {0x10122, {525}},
        {0x10140, {522, 538}},
        {0x10200, {5, 7, 37, 41, 74, 90, 105, 266, 267, 269, 270, 271, 282, 286, 301, 330, 331, 346}},
        {0x10220, {4}},
        {0x10280, {6}},
        {0x110000, {9, 10, 11, 13, 14, 15, 26, 30, 45, 73, 75}},
        // Closed routes.
        {0x11,
         {32,  36,  40,  44,  96,  104, 160, 164, 194, 224, 288, 292, 296, 300, 352, 360, 390, 416, 420, 450, 480,
          544, 548, 552, 556, 608, 672, 676, 706, 736, 782, 800, 804, 808, 812, 842, 864, 902, 928, 932, 962, 992}},
        {0x20, {80, 144, 208, 336, 344, 400, 464, 592, 600, 656, 720, 848, 856, 912, 976}},
        {0x22, {16,  20,  88,  148, 193, 257, 264, 272, 276, 280, 284, 321, 389, 449, 524, 528, 532,
                536, 540, 577, 660, 705, 777, 780, 781, 784, 788, 792, 796, 833, 841, 901, 961}},
        {0x33, {0,   64,  128, 132, 192, 256, 320, 328, 384, 388, 448, 512, 516, 520,
                576, 584, 640, 644, 704, 768, 772, 776, 832, 840, 896, 900, 960}},
        {0x40, {131, 146, 161, 297, 387, 402, 417, 553, 643, 658, 673, 809, 899, 914, 929}},
        {0x44, {33, 289, 545, 779, 794, 801}},
        {0x55, {130, 386, 642, 778, 898}},
        {0x62, {385, 513, 641, 769, 897}},
        {0x66, {129}},
        {0x80, {259, 323, 338, 579, 594, 775, 805, 835, 850}},
        {0x88, {82, 278, 534, 790}},
        {0x99, {66, 322, 518, 578, 774, 834}},
        {0xa3, {260}},
        {0xaa, {773}},
        {0xc0, {515, 771}},
        {0xc8, {274}},
        {0xcc, {530, 786}},
        {0xdd, {258, 514, 770}},
        {0x100, {150, 557, 602, 647, 662, 677}},
        {0x111, {586, 646}},
        {0x180, {519, 549}},
        {0x200, {361}},
        {0x3f2, {517, 645}},
    };
    std::array<std::int32_t, kRouteEntries> t{};
    for (const route_row& r : rows)
        for (int c : r.codes) t[static_cast<std::size_t>(c)] = r.word;
    return t;
}

// The reading of one escchk call: the position and the sets every rule reads.
struct escape_reading {
    const ::environment& board;
    problem_t& problem;
    const node_t& node;
    const line_t& line;
    const geometry_t& g;
    vald_t& v;
    const candval_t& cur;  // record 63: the current position
    mask A = 0, D = 0, E = 0;
    int prev = kOutside;  // region index of the previous move, 64 none
    mask safe = 0;        // the defender's safe connection points
    mask R0 = 0, R1 = 0, R2 = 0, R3 = 0;

    escape_reading(const ::environment& bd, const geometry_t& geo, problem_t& pr, const movestack_t& st, node_t& nd,
                   const line_t& ln)
        : board(bd), problem(pr), node(nd), line(ln), g(geo), v(nd.vald), cur(nd.cand_eval[kCurrent]) {
        A = st.gamt_cur->stones[0];
        D = st.gamt_cur->stones[1];
        E = v.empty;
    }

    // The string on p and its fields; empty for a point without a stone.
    const b_gamt* str(int p) const { return string_on<mask>(node.cur_strings, A | D, p); }
    mask stones(int p) const { return str(p) ? str(p)->string : 0; }
    mask libs(int p) const { return str(p) ? str(p)->libs : 0; }
    mask adjacent(int p) const { return str(p) ? str(p)->adjacent : 0; }
    int nlib(int p) const { return str(p) ? str(p)->nlib : 0; }
    int nstone(int p) const { return str(p) ? str(p)->nstone : 0; }
    static bool region_point(int p) { return p >= 0 && p < limits::region_max; }

    void previous_point();
    void safe_points();
    void escaping_strings();
    void chain(int k);
    void stone_at_prev(const int* c);
    void attacker_rules(const int* c, int code, bool open, int dq, int I, mask CH, mask& rv);
    void atari_scan(const int* c, int dq);
    void side_stone(const int* c);
    void prev_string(const int* c);
    void results();
};

// 1. The previous move's region index, 64 at the root or after a pass.
void escape_reading::previous_point() {
    const int d = line.depth;
    if (d <= 0 || d > limits::ply_rows) return;
    const int m = line.move_seq[d - 1];
    if (m < 0 || m >= board.bpoints) return;
    const int i = g.region_index[m];
    if (region_point(i)) prev = i;
}

// 2. Safe points: the defender's eyes and the connection candidates that the
// attacker cannot cut at once.
void escape_reading::safe_points() {
    safe = cur.eyes_def | v.cnn_cand[1];
    for (mask rest = v.cnn_cand[1] & ~cur.eyes_def; rest;) {
        const int p = high(rest);
        rest &= ~bit(p);
        const mask F = g.adj(p) & E & ~safe;
        bool leaves;
        if (cnt(F) >= 2) {
            leaves = true;
        } else if (F) {
            const int q = low(F);
            leaves = (g.adj(q) & v.atari) || (g.adj(q) & ~bit(p) & ~A);
        } else {
            leaves = (g.adj(p) & A & ~v.atari) != 0;
        }
        if (leaves) safe &= ~bit(p);
    }
}

// 3. The defender strings that can run: passes from the last string to the
// first until a pass takes nothing.
void escape_reading::escaping_strings() {
    const int n = v.side_count[1];
    if (n <= 0) return;
    const mask lines = g.class1_pts | g.class2_pts | g.class3_pts | g.edge_pts;
    bool taken[limits::W] = {};
    mask taken_libs = 0;
    for (bool took = true; took;) {
        took = false;
        for (int k = n - 1; k >= 0; --k) {
            if (taken[k]) continue;
            const b_gamt* s = str(node.side_lists[1][k]);
            if (!s) continue;
            const mask K = s->adjacent & A & v.atari & g.class2_pts;
            if (!K && s->nlib < 2) continue;
            bool border;
            if (!(s->string & lines)) {
                border = true;
            } else {
                const mask r = s->libs & taken_libs;
                if (!(r & safe) && cnt(r) < 2 && !K) continue;
                border = (s->string & (g.class1_pts | g.class2_pts)) != 0;
            }
            taken[k] = true;
            took = true;
            taken_libs |= s->libs;
            if (border) {
                v.esc_border |= s->string;
                v.esc_border_adj |= s->adjacent;
            }
        }
    }
}

// 4. One edge chain c0..c5 (63 for a missing point).
void escape_reading::chain(int k) {
    int c[6];
    for (int i = 0; i < 6; ++i) {
        const int x = problem.edge_chains[k][i];
        c[i] = x >= 0 && x < limits::W ? x : kNone;
    }
    // 4.1 A chain without its first point.
    if (c[0] == kNone) {
        problem.edge_chain_result[k] = -1;
        return;
    }

    // 4.2 Chain code, route word and the short liberties around the chain.
    int code = 0;
    for (int i = 0; i < 4; ++i)
        if (has(D, c[i])) code |= 1 << i;
    if (has(A, c[0]) || has(D, c[4])) code |= 1 << 4;
    if (has(A, c[1]) || has(D, c[5])) code |= 1 << 5;
    for (int i = 2; i < 6; ++i)
        if (has(A, c[i])) code |= 1 << (i + 4);
    problem.edge_chain_result[k] = code;
    std::int32_t T = tardtbl[static_cast<std::size_t>(code)];
    mask CH = 0, N = 0;
    for (int x : c) {
        CH |= bit(x);
        N |= g.adj(x);
    }
    mask chain_def = 0;  // stones of the defender strings on chain points
    for (int x : points(mask(CH & D))) {
        N |= libs(x);
        chain_def |= stones(x);
    }
    N &= ~bit(kMarked);
    const mask Z = N | chain_def;
    mask DL = 0, DA = 0, AA = 0;
    for (int j = v.nstrings - 1; j >= 0; --j) {
        const b_gamt* s = str(node.string_list[j]);
        if (!s || s->nlib > 2) continue;
        if (s->side == 1 && (s->adjacent & N)) {
            DL |= s->libs;
            if (s->nlib == 1) DA |= s->libs;
        } else if (s->side == 0 && s->nlib == 1 && (s->adjacent & Z)) {
            AA |= s->libs;
        }
    }

    // 4.3 The attacker's diagonal stone next to the first point.
    int dq = kOutside;
    if (const mask P = g.diag(c[0]) & A & ~g.class2_pts & ~bit(kMarked)) {
        dq = low(P);
        v.esc_strings2 |= stones(dq);
        const b_gamt* mk = node.cur_strings[kMarked];
        const mask mk_libs = mk ? mk->libs : 0;
        if (nstone(dq) >= 2 && (libs(dq) & mk_libs & v.cnn[0])) {
            v.esc_strings2 &= ~stones(dq);
            dq = kOutside;
        }
    }

    // 4.4 Open route and the defender's moves.
    if (code == 82 && (CH & v.lib2 & A) && (CH & D & ~v.atari)) T |= kRouteOpen;
    const bool open = (T & kRouteOpen) != 0;
    if (open) {
        R1 |= CH;
        if (code == 18 && nlib(c[1]) == 1 && !(adjacent(c[1]) & v.atari)) R0 |= CH;
        else if (code == 11) R0 |= CH & g.edge_pts;
        else if (code == 3) R0 |= CH;
    } else {
        mask kept = 0;  // chain points that are no defender moves
        for (int i = 0; i < 4; ++i)
            if (T & (1 << i)) kept |= bit(c[i]);
        R0 |= CH & ~AA & ~kept;
    }

    // 4.5 A route that needs no defender move: the defender's targets.
    const mask W = CH & ((DL & g.class3_pts & g.line2_pts) | DA);
    if ((T & kRouteNoMove) && !W) {
        R3 |= CH & (g.class1_pts | g.class2_pts);
        const mask t0 = region_point(dq) ? adjacent(dq) & D & CH : 0;
        if (t0) v.esc_pts |= libs(low(t0)) & v.marked_libs;
        else if ((code == 10 || code == 6) && has(g.class2_pts, prev)) v.esc_pts |= bit(c[5]);
        return;
    }

    // 4.6 Defender to move.
    if (line.defender_to_move) {
        if (code == 2) {
            if ((stones(c[1]) & ~CH & ~g.edge_pts) || (libs(c[1]) & v.cnn_cand[1])) v.esc_pts |= bit(c[3]);
        } else {
            AA &= g.class2_pts;
            if (AA && (code & ~0x80) == 18) v.esc_pts |= AA;
        }
        return;
    }

    // 4.7 Attacker to move: the route set rv and its anchor I.
    mask rv = 0;
    int I = -1;
    const mask def_ok = D & ~v.atari;
    if (code == 2 && !AA && nlib(c[1]) == 2 && !(g.adj(c[0]) & def_ok & ~CH)) {
        rv = bit(c[3]) | bit(c[0]);
        I = c[1];
    } else if (code == 1 && nlib(c[0]) >= 2) {
        rv = bit(c[1]);
        I = c[0];
    } else if (code == 0 && (g.adj(c[0]) & def_ok)) {
        const int q = low(g.adj(c[0]) & def_ok);
        I = q;
        if (region_point(dq)) {
            rv = has(v.atari, dq) ? libs(dq) & CH : bit(c[0]) | bit(c[1]);
        } else {
            rv = bit(c[0]) | bit(c[1]);
            if (q == prev) stone_at_prev(c);
        }
    } else {
        for (int i = 0; i < 6; ++i)
            if (T & (1 << (i + 4))) rv |= bit(c[i]);
    }

    // 4.8 Route effects.
    if (open) {
        rv |= DA | DL;
        if (CH & D & g.class2_pts) rv |= bit(c[5]);
        v.esc_ext |= rv;
        if (CH & A & v.atari) v.esc_pts |= (rv & CH) ? rv & CH : rv;
    }
    if (!(T & kRouteNoMove) && (CH & E & g.class1_pts & ~rv & ~cur.eyes_def)) rv |= CH & g.class1_pts;

    // 4.9-4.10 The attacker's rules, then the attacker's moves on the chain.
    attacker_rules(c, code, open, dq, I, CH, rv);
    R2 |= CH & ~rv;
}

// Case c of 4.7 when the defender's last move stands next to the first point
// and no diagonal attacker stone is there.
void escape_reading::stone_at_prev(const int* c) {
    if ((g.adj(c[1]) | g.adj(c[0])) & g.adj(prev) & D) return;
    const b_gamt* M = str(prev);
    if (!M) return;
    const bool small = M->nstone <= 2;
    const mask edge_libs = M->libs & g.edge_pts & v.marked_libs & ~g.class1_pts;
    if (small && edge_libs) {
        v.esc_pts |= edge_libs;
        return;
    }
    const mask L = (M->ring2 | M->adjacent) & g.line2_pts & v.marked_libs;
    if (small && (L & ~g.class1_pts)) {
        const int z0 = low(L & g.adj(c[1]));
        if (z0 < 0) return;  // no such point beside c1: the rule does not apply
        const mask L2 = L & ~bit(z0) & ~bit(c[1]);
        if (!L2) {
            v.esc_pts |= bit(z0);
        } else {
            const int o = low(L2);
            if (g.adj(o) & E & g.edge_pts) v.esc_pts |= bit(o);
        }
        return;
    }
    if (has(M->libs, c[1])) v.esc_pts |= bit(c[1]);
}

// 4.9 The attacker's rules, first match.
void escape_reading::attacker_rules(const int* c, int code, bool open, int dq, int I, mask CH, mask& rv) {
    const bool dq_on = region_point(dq), prev_on = region_point(prev);
    // A1: the diagonal stone is in atari.
    if ((open || code == 0) && dq_on && has(A & v.atari, dq)) {
        atari_scan(c, dq);
        return;
    }
    // A2: the defender's last move took the first point.
    if (code == 1 && prev_on && has(stones(prev), c[0])) {
        side_stone(c);
        return;
    }
    // A3: the defender's last move took c1 beside the diagonal stone.
    if (code == 2 && dq_on && prev_on && has(stones(prev), c[1])) {
        const mask gl = libs(dq) & g.line2_pts;
        if (nlib(dq) > 2 || nstone(dq) > 1 || (gl & (v.kos_att | v.cnn[0])))
            v.esc_pts |= (g.adj(c[0]) & D & g.edge_pts & ~v.atari) ? bit(c[3]) : bit(c[0]);
        else v.esc_pts |= gl & v.shared_libs[0];
        return;
    }
    // A4: the last move took c2.
    if (code == 6 && prev == c[2]) {
        v.esc_pts |= bit(c[3]);
        return;
    }
    // A5: the last move is the route's anchor.
    if (I == prev && dq_on) {
        const mask gl = libs(dq) & g.line2_pts & v.shared_libs[0];
        if (nlib(dq) <= 2 && nstone(dq) == 1 && (gl & ~g.class1_pts & ~v.cnn_cand[0])) v.esc_pts |= gl & ~g.class1_pts;
        else if (code == 0 && (libs(dq) & ~CH & v.cnn_cand[0])) v.esc_pts |= bit(c[0]);
        else v.esc_pts |= rv & g.class1_pts;
        return;
    }
    // A6: the route set moves to c2 or c0.
    if (code == 522 && dq_on && nlib(dq) >= 2) {
        const mask side = g.adj(c[0]) & g.edge_pts & ~g.class2_pts;
        if (side & E) rv = bit(c[2]);
        else if (side & D & v.atari) rv = bit(c[0]);
        return;
    }
    // A7: c2 stands on a short string.
    if (code == 37 && has(v.lib2, c[2])) {
        v.esc_pts |= bit(c[3]);
        return;
    }
    // A8: the last move took c1.
    if (code == 2 && prev == c[1]) prev_string(c);
}

// A1: the defender strings in atari beside the diagonal stone's string.
void escape_reading::atari_scan(const int* c, int dq) {
    const b_gamt* G = str(dq);
    if (!G) return;
    mask Q = 0, B2 = 0, B3 = 0;
    for (mask rest = G->adjacent & D & v.atari & (g.line2_pts | g.edge_pts); rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        const b_gamt* S = str(x);
        if (!S || (S->libs & v.kos_def)) continue;
        if (S->adjacent & v.atari & g.class1_pts & ~G->string) Q |= S->libs;
        if (!(S->string & g.line2_pts) || has(g.class1_pts, x)) B2 |= S->libs;
        else B3 |= S->libs;
    }
    const mask last = region_point(prev) && has(G->adjacent, prev) ? G->string : 0;
    for (mask m : {mask(B3 & Q), mask(Q & B2), B3, B2, mask(bit(c[1]) & G->libs), last}) {
        if (m) {
            v.esc_pts |= m;
            return;
        }
    }
}

// A2: the stone beside the first point on its diagonal off the class-2 points.
void escape_reading::side_stone(const int* c) {
    const mask P = g.diag(c[0]) & ~g.class2_pts;
    if (P & A) {
        const int s = low(P & A);
        const mask da = g.adj(s) & D & v.atari;
        if (has(v.single_shared[0], c[1]) || !da) v.esc_pts |= bit(c[1]);
        else v.esc_pts |= libs(low(da));
    } else if (P & E) {
        const int p = low(P & E);
        if ((g.adj(p) & A) && cnt(mask(g.adj(p) & E)) >= 2) v.esc_pts |= bit(p);
        else v.esc_pts |= (g.adj(p) & D) ? bit(c[1]) : bit(p);
    } else if (!(g.adj(c[0]) & A)) {
        v.esc_pts |= bit(c[1]);
    }
}

// A8: the string of the last move on c1.
void escape_reading::prev_string(const int* c) {
    const b_gamt* S = str(prev);
    if (!S) return;
    if (S->nstone >= 2) {
        v.esc_pts |= bit(c[3]);
        return;
    }
    const mask Y = S->adjacent & g.line2_pts & ~g.class2_pts;
    if (!Y) return;  // no such neighbour: the rule does not apply
    const int y = low(Y);
    if (!has(E, y)) {
        v.esc_pts |= bit(c[3]);
    } else if (g.adj(y) & D & ~bit(prev)) {
        if (!(g.adj(y) & v.shared_libs[0])) v.esc_pts |= bit(c[3]);
    } else if (g.adj(y) & A & ~v.atari) {
        v.esc_pts |= bit(y);
    } else {
        v.esc_pts |= bit(c[3]);
    }
}

// 5. Results of all chains.
void escape_reading::results() {
    v.esc_moves = line.defender_to_move ? R0 : R2;
    v.esc_def_stones = D & R3;
    v.esc_strings = ((R3 | R1) & v.esc_border) | (v.esc_border_adj & A & v.atari & g.class2_pts);
    v.esc_area |= D & R1;
}

}  // namespace

const std::array<std::int32_t, kRouteEntries> tardtbl = make_tardtbl();

int escchk(const ::environment& board, const geometry_t& g, problem_t& problem, const movestack_t& st, node_t& node,
           const line_t& line) {
    const int chains = std::min(problem.edge_chain_count, static_cast<int>(limits::edge_chains));
    if (chains <= 0 || !st.gamt_cur || !node.cur_strings) return 0;
    escape_reading r(board, g, problem, st, node, line);
    r.previous_point();
    r.safe_points();
    r.escaping_strings();
    for (int k = 0; k < chains; ++k) r.chain(k);
    r.results();
    return 0;
}

}  // namespace tsucr
