// Plain minimax reader of tiny enclosed problems; see reference_reader.h for the rules.
#include "tests/support/reference_reader.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace vakref {
namespace {

using u64 = std::uint64_t;
// The values double as side to move and as winner, so 1 - side is the opponent.
constexpr int kAtt = 0;
constexpr int kDef = 1;

// p must lie in 0..63; a shift by 64 or more is undefined.
u64 bit(int p) { return u64{1} << p; }

// Orthogonal neighbours of the set s on board b.
u64 nbrs(const ref_board& b, u64 s) {
    // Points off the first and the last column, per side.
    static const auto cols = [] {
        struct masks {
            u64 notleft[9]{}, notright[9]{};
        } m;
        // The table is indexed by the board side; entries 0 and 1 stay empty because parse_board
        // refuses such boards.
        for (int n = 2; n <= 8; ++n)
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    if (c > 0) m.notleft[n] |= bit(r * n + c);
                    if (c < n - 1) m.notright[n] |= bit(r * n + c);
                }
        return m;
    }();
    // The column masks stop sideways steps from wrapping: on a side of 3, point 3 starts row 1,
    // and shifted down by one it would land on point 2, the end of row 0. Steps below the last row
    // are cut by b.on. The result may hold points of s itself, so callers mask it.
    const u64 v = (s >> b.n) | (s << b.n) | ((s & cols.notleft[b.n]) >> 1) | ((s & cols.notright[b.n]) << 1);
    return v & b.on;
}

// The 4-connected part of `set` holding p.
u64 flood(const ref_board& b, u64 set, int p) {
    // When p is not in the set, s starts empty and the empty mask is returned.
    u64 s = bit(p) & set;
    for (;;) {
        const u64 t = (s | nbrs(b, s)) & set;
        if (t == s) return s;
        s = t;
    }
}

// s must not be empty, or the loop would shift past bit 63.
int lowest(u64 s) {
    int p = 0;
    while (!(s & bit(p))) ++p;
    return p;
}

// The parts of `set`, each a 4-connected mask.
std::vector<u64> parts(const ref_board& b, u64 set) {
    std::vector<u64> out;
    while (set) {
        const u64 s = flood(b, set, lowest(set));
        out.push_back(s);
        set &= ~s;
    }
    return out;
}

// Points marked '#' count as empty here too, since parse_board puts them on the board.
u64 empty_points(const ref_board& b) { return b.on & ~b.def & ~b.att; }

struct pos_key {
    u64 def, att;
    int side, passes;
    bool operator==(const pos_key& o) const {
        return def == o.def && att == o.att && side == o.side && passes == o.passes;
    }
};
struct pos_hash {
    std::size_t operator()(const pos_key& k) const {
        const u64 h = h_mix(k.def * 0x9E3779B97F4A7C15ull) ^ h_mix(k.att + 0x632BE59BD9B4E019ull);
        // side * 3 + passes gives each of the six combinations its own value, 0 to 5, which goes
        // into the top bits.
        return static_cast<std::size_t>(h ^ (static_cast<u64>(k.side * 3 + k.passes) << 60));
    }
    static u64 h_mix(u64 x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return x;
    }
};

// One reading under one repetition rule.
struct reader {
    ref_board start;
    int sekiiki = 0;
    ref_rule rule = ref_rule::superko;
    // The cap covers all calls on one reader, since nodes is not reset between first moves.
    long long cap = 0;
    long long nodes = 0;
    // Once set it stays set, and any winner returned after that means nothing.
    bool over = false;
    std::vector<pos_key> path;  // positions of the line (pass count unused)
    // Results depend on rule and sekiiki, so a reader must not change either once it has been
    // used.
    std::unordered_map<pos_key, int, pos_hash> memo;

    // The side that wins when passes have run out: the defender when seki counts
    // as life, else the attacker.
    int favoured() const { return sekiiki ? kDef : kAtt; }

    // Winner of the position (def, att) with `side` to move after `passes` passes in
    // a row (0 to 2). `ref` gets the lowest line index a repetition below referred to.
    int solve(u64 def, u64 att, int side, int passes, int& ref) {
        ref = INT_MAX;
        if (++nodes > cap) {
            over = true;
            return kAtt;
        }
        ref_board b = start;
        b.def = def;
        b.att = att;
        // This comes before the pass rule, so a defender who is already alive wins even if seki
        // does not count as life.
        if (target_unconditionally_alive(b)) return kDef;
        // Two passes in a row hand the move back to the first passer: when that is
        // the favoured side, it wins; otherwise it must play (a third pass loses).
        if (passes >= 2 && side == favoured()) return side;
        const pos_key key{def, att, side, passes};
        if (const auto it = memo.find(key); it != memo.end()) return it->second;
        const int depth = static_cast<int>(path.size());
        path.push_back({def, att, side, 0});
        int low = INT_MAX;
        bool win = false;
        // Only region points can be played; empty points outside it still serve as liberties.
        const u64 moves = b.region & empty_points(b);
        for (int p = 0; p < 64 && !win; ++p) {
            if (!(moves & bit(p))) continue;
            ref_board c = b;
            if (!play(c, side, p)) continue;
            int w;
            // Only an attacker's move can remove the target, because play() refuses suicide.
            if (side == kAtt && !(c.def & bit(start.target))) {
                w = kAtt;
            } else {
                int rep = -1;
                for (int i = 0; i < static_cast<int>(path.size()); ++i)
                    if (path[i].def == c.def && path[i].att == c.att && path[i].side == 1 - side) {
                        // The scan runs from the start of the line, so the first match is the
                        // lowest index.
                        rep = i;
                        break;
                    }
                if (rep >= 0) {
                    // The reference is noted even when superko forbids the move, because the
                    // verdict then leans on the line above.
                    low = std::min(low, rep);
                    if (rule == ref_rule::superko) continue;
                    // Under these two rules the named side wins by repetition, whichever side
                    // completes the cycle.
                    w = rule == ref_rule::attacker_repeats ? kAtt : kDef;
                } else {
                    int r = INT_MAX;
                    w = solve(c.def, c.att, 1 - side, 0, r);
                    low = std::min(low, r);
                }
            }
            if (over) {
                path.pop_back();
                return kAtt;
            }
            win = w == side;
        }
        if (!win) {
            int r = INT_MAX;
            // A pass skips the repetition scan, yet passing ends. With the attacker favoured and
            // the defender passing first, the counts run 1, 2, 2, and the third pass hands the
            // attacker a win.
            const int w = solve(def, att, 1 - side, std::min(passes + 1, 2), r);
            low = std::min(low, r);
            win = w == side;
        }
        path.pop_back();
        const int result = win ? side : 1 - side;
        // This must come before the store, or a reading cut short would enter the memo.
        if (over) return kAtt;
        // At depth 4, a low of 2 means the result leaned on an earlier position of this line, so
        // it is not stored; a low of 4 or INT_MAX is.
        if (low >= depth) memo.emplace(key, result);
        ref = low;
        return result;
    }

    // Winner after `side` plays p (n*n the pass) at the start position; -1 illegal.
    int after_first(int side, int p) {
        const int pass = start.n * start.n;
        int r = INT_MAX;
        if (p == pass) return solve(start.def, start.att, 1 - side, 1, r);
        ref_board c = start;
        if (!play(c, side, p)) return -1;
        if (side == kAtt && !(c.def & bit(start.target))) return kAtt;
        // The start joins the line so that a later return to it counts as a repetition.
        path.push_back({start.def, start.att, side, 0});
        const int w = solve(c.def, c.att, 1 - side, 0, r);
        path.pop_back();
        return w;
    }
};

ref_board board_of(const ref_problem& pr) {
    ref_board b;
    std::string why;
    // A failed parse can leave n set, so n = 0 is the mark of a bad board that winner() and read()
    // test for.
    if (!parse_board(pr.rows, b, &why)) b.n = 0;
    return b;
}

}  // namespace

bool parse_board(const std::vector<std::string>& rows, ref_board& b, std::string* why) {
    b = ref_board{};
    const int n = static_cast<int>(rows.size());
    auto fail = [&](const char* m) {
        if (why) *why = m;
        return false;
    };
    // A side of 8 fills all 64 bits of a mask.
    if (n < 2 || n > 8) return fail("board side outside 2..8");
    b.n = n;
    for (int r = 0; r < n; ++r) {
        if (static_cast<int>(rows[r].size()) != n) return fail("row of the wrong length");
        for (int c = 0; c < n; ++c) {
            const int p = r * n + c;
            // Every point is on the board, '#' included. Such a point stays empty and outside the
            // region, so it is a liberty that neither side can fill.
            b.on |= bit(p);
            switch (rows[r][c]) {
            case '.': b.region |= bit(p); break;
            case 'T':
                if (b.target < 0) b.target = p;
                [[fallthrough]];
            case 'O':
                b.region |= bit(p);
                b.def |= bit(p);
                break;
            case 'X':
                b.region |= bit(p);
                b.att |= bit(p);
                break;
            // An 'M' stone lies outside the region: it can be captured, but its point cannot be
            // played afterwards.
            case 'M': b.att |= bit(p); break;
            case '#': break;
            default: return fail("unknown character");
            }
        }
    }
    if (b.target < 0) return fail("no target stone");
    // play() looks only at the strings next to the new stone, so a string without liberties must
    // not be there from the start.
    const u64 empty = empty_points(b);
    for (const u64 s : parts(b, b.def))
        if (!(nbrs(b, s) & empty)) return fail("a string without liberties");
    for (const u64 s : parts(b, b.att))
        if (!(nbrs(b, s) & empty)) return fail("a string without liberties");
    return true;
}

bool play(ref_board& b, int side, int p) {
    if (p == b.n * b.n) return true;
    // The range test comes first because bit(p) needs a valid point.
    if (p < 0 || p >= b.n * b.n || !(b.region & bit(p)) || ((b.def | b.att) & bit(p))) return false;
    u64& own = side == kDef ? b.def : b.att;
    u64& opp = side == kDef ? b.att : b.def;
    own |= bit(p);
    u64 taken = 0;
    const u64 touch = opp & nbrs(b, bit(p));
    u64 seen = 0;
    for (int q = 0; q < 64; ++q) {
        if (!(touch & bit(q)) || (seen & bit(q))) continue;
        const u64 s = flood(b, opp, q);
        // A string that touches p at several points is examined once.
        seen |= s;
        if (!(nbrs(b, s) & empty_points(b))) taken |= s;
    }
    // Captures come off before the own string is tested, so a stone that takes something gains a
    // liberty and is not suicide.
    opp &= ~taken;
    const u64 mine = flood(b, own, p);
    if (!(nbrs(b, mine) & empty_points(b))) {
        // A refused move leaves the board as it was. Ko is not tested here; the reader handles
        // repetition.
        own &= ~bit(p);
        opp |= taken;
        return false;
    }
    return true;
}

// This is Benson's test for unconditional life: chains and regions start as candidates and are
// struck out until nothing changes. It ends because a flag only goes from 1 to 0.
bool target_unconditionally_alive(const ref_board& b) {
    if (!(b.def & bit(b.target))) return false;
    const std::vector<u64> chains = parts(b, b.def);
    // A region joins empty points and attacker stones, so stones inside an eye do not split it.
    const std::vector<u64> regions = parts(b, b.on & ~b.def);
    const u64 empty = empty_points(b);
    std::vector<char> chain_in(chains.size(), 1), region_in(regions.size(), 1);
    std::vector<u64> chain_libs(chains.size());
    for (std::size_t i = 0; i < chains.size(); ++i) chain_libs[i] = nbrs(b, chains[i]);
    for (bool changed = true; changed;) {
        changed = false;
        // A chain needs two regions all of whose empty points are its liberties.
        for (std::size_t i = 0; i < chains.size(); ++i) {
            if (!chain_in[i]) continue;
            int vital = 0;
            // An empty row of three with the chain along it counts as vital; an empty 3 by 3
            // region does not, as its centre is no liberty of the chain.
            for (std::size_t k = 0; k < regions.size(); ++k)
                if (region_in[k] && (chain_libs[i] & regions[k]) && !(regions[k] & empty & ~chain_libs[i])) ++vital;
            if (vital < 2) {
                chain_in[i] = 0;
                changed = true;
            }
        }
        // A region bordered by a chain that is out is out.
        for (std::size_t k = 0; k < regions.size(); ++k) {
            if (!region_in[k]) continue;
            for (std::size_t i = 0; i < chains.size(); ++i)
                if (!chain_in[i] && (chain_libs[i] & regions[k])) {
                    region_in[k] = 0;
                    changed = true;
                    break;
                }
        }
    }
    for (std::size_t i = 0; i < chains.size(); ++i)
        if (chains[i] & bit(b.target)) return chain_in[i] != 0;
    return false;
}

int winner(const ref_problem& pr, int side, ref_rule rule, long long node_cap) {
    reader rd;
    rd.start = board_of(pr);
    if (rd.start.n == 0) return -1;
    rd.sekiiki = pr.sekiiki;
    rd.rule = rule;
    rd.cap = node_cap;
    int r = INT_MAX;
    const int w = rd.solve(rd.start.def, rd.start.att, side, 0, r);
    // -1 stands both for a board that cannot be read and for a reading that hit the cap.
    return rd.over ? -1 : w;
}

ref_reading read(const ref_problem& pr, long long node_cap, bool ko_readings) {
    ref_reading out;
    const ref_board start = board_of(pr);
    if (start.n == 0) {
        out.complete = false;
        return out;
    }
    const int side = pr.to_move == 1 ? kDef : kAtt;
    const int pass = start.n * start.n;
    std::vector<int> moves;
    for (int p = 0; p < pass; ++p)
        if ((start.region & empty_points(start)) & bit(p)) moves.push_back(p);
    // The pass is tried last, under the number n * n that after_first() and play() expect.
    moves.push_back(pass);

    const ref_rule rules[3] = {ref_rule::superko, ref_rule::attacker_repeats, ref_rule::defender_repeats};
    std::vector<int> verdict[3];
    const int readings = ko_readings ? 3 : 1;
    for (int k = 0; k < readings; ++k) {
        // Each rule gets a fresh reader, because the memo holds only under one rule. The cap is
        // therefore per rule, and the summed nodes can exceed it.
        reader rd;
        rd.start = start;
        rd.sekiiki = pr.sekiiki;
        rd.rule = rules[k];
        rd.cap = node_cap;
        for (const int p : moves) {
            verdict[k].push_back(rd.after_first(side, p));
            if (rd.over) break;
        }
        out.nodes += rd.nodes;
        if (rd.over) {
            out.complete = false;
            return out;
        }
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // An illegal first move has verdict -1 under each rule, so it enters none of the lists.
        if (verdict[0][i] == side) out.wins.push_back(moves[i]);
        if (!ko_readings) continue;
        // If the winner changes with the side that repetition favours, the move hangs on a ko:
        // verdicts of 0 and 1 put it in ko_moves, while 0 and 0 make it a sure win for the
        // attacker to move.
        if (verdict[1][i] != verdict[2][i]) {
            out.ko_dependent = true;
            out.ko_moves.push_back(moves[i]);
        } else if (verdict[1][i] == side) {
            out.sure_wins.push_back(moves[i]);
        }
    }
    return out;
}

ref_both read_both(ref_problem pr, long long node_cap) {
    ref_both out;
    // pr is a copy, so the caller's setting is untouched.
    pr.sekiiki = 0;
    out.seki_dead = read(pr, node_cap);
    pr.sekiiki = 1;
    out.seki_alive = read(pr, node_cap);
    return out;
}

}  // namespace vakref
