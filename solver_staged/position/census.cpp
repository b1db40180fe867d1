// Node census: clrvald, gamvalp and setksts.
#include "solver_staged/position/census.h"

#include <cstring>

namespace tsucr {

void clrvald(vald_t& v) {
    vald_t kept{};
    for (int s = 0; s < 2; ++s) {
        kept.cnn[s] = v.cnn[s];
        kept.cnn_cand[s] = v.cnn_cand[s];
    }
    kept.esc_cands = v.esc_cands;
    kept.esc_cands_adj = v.esc_cands_adj;
    kept.marked = v.marked;
    kept.marked_libs = v.marked_libs;
    kept.marked_adj = v.marked_adj;
    kept.marked_ring2 = v.marked_ring2;
    kept.ladder_flag = v.ladder_flag;
    v = kept;  // multi_stone_flag and every other field 0
}

void setksts(const geometry_t& g, node_t& node, int rec, mask empty, mask stones0, mask stones1, mask atari,
             mask single) {
    if (rec < 0 || rec >= limits::cand_records) return;
    candval_t& c = node.cand_eval[rec];
    // Sound stones and stones in atari of each side (the pseudo-string is never in atari).
    const mask att_ok = stones0 & ~atari, att_weak = stones0 & atari;
    const mask def_ok = stones1 & ~atari, def_weak = stones1 & atari;
    for (int p : points(mask(empty & ~g.kind3_pts & ~g.class3_pts))) {
        const mask n = g.adj_mask[p];
        if (n & empty) continue;
        if (within(n, def_weak | att_ok)) {
            c.eyes_att |= bit(p);
        } else if (within(n, att_weak | def_ok)) {
            c.eyes_def |= bit(p);
        } else if (has(single, p) && within(n, stones1)) {
            c.kos_def |= bit(p);
            ++c.nkos_def;
        } else if (has(single, p) && within(n, stones0)) {
            c.kos_att |= bit(p);
            ++c.nkos_att;
        }
    }
}

void gamvalp(const geometry_t& g, movestack_t& st, node_t& node, report_t& rep) {
    vald_t& v = node.vald;
    const b_gamt* t = st.gamt_cur;
    if (!t || st.gamt_count < 0 || st.gamt_count >= limits::map_levels) prnerr(rep, kCensusNoPosition);

    // 1. Clear the node and take the position. Only the records of region
    // points (indexes 0 up to the highest) and the current position's are
    // ever written, so only those are cleared: nothing reads the others.
    clrvald(v);
    const int used = g.region_mask ? high(g.region_mask) + 1 : 0;
    std::memset(static_cast<void*>(node.cand_eval), 0, sizeof(candval_t) * used);
    node.cand_eval[kCurrent] = candval_t{};
    v.stone[0] = g.region_mask & t->stones[0];
    v.stone[1] = g.region_mask & t->stones[1];
    v.empty = t->empty;
    node.cur_strings = st.string_map[st.gamt_count];
    const mask stones = t->stones[0] | t->stones[1];

    // 2. Strings: one representative each, liberties, atari and short-liberty sets.
    mask done = 0;        // stones of the strings listed so far
    mask atari_libs = 0;  // liberties of the strings in atari
    mask shared = 0;      // liberties shared by two strings in atari
    mask lone_libs = 0;   // liberties of single stones in atari
    // An empty first-line point of class 2 amid empty points opens the edge.
    for (int i : points(mask(t->empty & g.edge_pts & g.class2_pts))) {
        const mask around = g.adj_mask[i] | g.ring2_mask[i];
        if (within(around, t->empty)) v.open_edge |= bit(i) | around;
    }
    for (int i : points(stones)) {
        if (has(done, i)) continue;
        b_gamt* r = node.cur_strings[i];
        if (!r) prnerr(rep, kCensusNoString);
        if (has(r->string, kMarked) && i != kMarked) continue;  // listed at index 63
        const int s = has(t->stones[0], i) ? 0 : 1;
        r->repr = i;
        v.reps |= bit(i);
        v.side_reps[s] |= bit(i);
        node.string_list[v.nstrings++] = i;
        node.side_lists[s][v.side_count[s]++] = i;
        r->libs = v.empty & r->adjacent;
        r->nlib = i == kMarked || (r->string & g.class3_pts) ? kEnd : cnt(r->libs);
        switch (r->nlib) {
        case 1:
            v.atari |= r->string;
            v.lib2 |= r->string;
            v.lib3 |= r->string;
            shared |= atari_libs & r->libs;
            atari_libs |= r->libs;
            if (r->nstone == 1) lone_libs |= r->libs;
            break;
        case 0:
        case 2:
            v.lib2 |= r->string;
            v.lib3 |= r->string;
            break;
        case 3: v.lib3 |= r->string; break;
        default: break;
        }
        done |= r->string;
        if (r->nstone > 1) v.multi[s] |= r->string;
    }

    // 3-4. Eyes and ko points of the current position.
    setksts(g, node, kCurrent, v.empty, t->stones[0], t->stones[1], v.atari, lone_libs & ~shared);
    candval_t& cur = node.cand_eval[kCurrent];
    v.nkos[0] = cur.nkos_def;
    v.nkos[1] = cur.nkos_att;
    v.kos_def = cur.kos_def;
    v.kos_att = cur.kos_att;

    // 5. Gap pairs: p next to sound defender stones with one empty neighbour q
    // that only sound attacker stones surround otherwise.
    const mask def_ok = t->stones[1] & ~v.atari;
    const mask att_ok = t->stones[0] & ~v.atari;
    const mask skip = v.kos_def | v.kos_att | cur.eyes_def | cur.eyes_att | g.kind3_pts | g.class3_pts;
    for (int p : points(mask(v.empty & ~skip))) {
        const mask n = g.adj_mask[p];
        const mask open = n & v.empty;
        if (!one(open) || !within(n, v.empty | def_ok)) continue;
        const int q = low(open);
        if (!within(mask(g.adj_mask[q] & ~bit(p)), att_ok)) continue;
        v.gap_pair[0] |= bit(p);
        v.gap_pair[1] |= bit(q);
    }

    // 6. The marked pseudo-string and the current record's short-liberty sets.
    const b_gamt* mk = node.cur_strings[kMarked];
    v.marked = mk ? mk->string : 0;
    v.marked_libs = mk ? mk->libs : 0;
    cur.atari = v.atari;
    cur.lib2 = v.lib2;
}

}  // namespace tsucr
