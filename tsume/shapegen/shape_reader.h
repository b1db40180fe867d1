// Exhaustive reader behind the eye-shape tables `detbl0` (2-2 point of a corner),
// `detbl1` (second line) and `detbl2` (third line and further in).
//
// An entry describes a small area of the defender enclosed by one group, seen
// from a centre point whose 3x3 box covers the area. The entry index is
// `detptr`[w] + h: bit k of w is set when neighbour k of the centre belongs to
// the area, h has one bit per area neighbour (in position order, lowest first)
// set when that neighbour holds an attacker stone. Positions 0..7 run
// counter-clockwise, orthogonal and diagonal alternating: up, up-left, left,
// down-left, down, down-right, right, up-right of the reading frame. In the
// edge table the "up" row of the box is the first line; in the corner table the
// "up" row and the "left" column are (the frame is turned, never mirrored).
//
// The game read for every entry:
//   - the defender's enclosing group G is every point of the 3x3 box outside
//     the area plus the wall of solid defender stones around the box (points off
//     the board are nothing); G counts as one string and is never split;
//   - the area (and the centre) start empty or with attacker stones as the entry
//     says; the centre may also hold a defender stone, which belongs to G when it
//     touches G, and is an ordinary string otherwise;
//   - both sides play on the area's empty points with captures, no suicide and a
//     simple ko ban; stones cut off from G are ordinary capturable stones;
//   - G may have liberties outside the box; the attacker may fill one of them
//     per move; either side may pass;
//   - the attacker wins when G is captured; endless play (seki, repetition)
//     means G lives.
//
// A shape code holds five 2-bit fields, one per (first mover, outside
// liberties of G):
//   field 0 (bits 0-1): attacker moves first, no outside liberty;
//   field 1 (bits 2-3): attacker moves first, plenty of outside liberties (8;
//                       5 or more read the same);
//   field 2 (bits 4-5): defender moves first, no outside liberty;
//   field 3 (bits 6-7): defender moves first, plenty of outside liberties (8);
//   field 4 (bits 8-9): attacker moves first, exactly 3 outside liberties.
// Tight readers (no liberty of the group outside the area) look at fields 0 and
// 2, the others at 1 and 3; field 4 is read only when the group has at least 3
// liberties outside.
//
// Field values:
//   1  G is never captured, even when the attacker wins every ko: two eyes, or
//      seki;
//   3  G lives only when the defender wins a ko;
//   2  G can be captured, but lives with one more safe eye elsewhere: the area
//      is worth one eye (attacker still winning every ko);
//   0  not even one eye, or no information.
// So the strength order of the values is 0 < 2 < 3 < 1.
//
// How the codes read: 0x2aa (every field 2) is one eye whoever moves, e.g. a
// one-point eye; 0x155 (every field 1) is an eye space that lives whoever
// moves; 0x25a is a killable shape (one eye when the attacker starts, two when
// the defender does). The life test reads field 0 with the attacker to move and
// field 2 with the defender to move, a 1 counting as two eyes; field 3 reading
// 2 marks an area that stays one eye even when the defender starts.
//
// "Wins every ko" means that side may retake a ko at once (it has threats
// without end) while the other side obeys the ban. One more eye elsewhere is a
// liberty of G the attacker can fill only as the capturing move.
//
// An entry with no empty point in its area, or with a string that starts
// without a liberty (an impossible position), holds 0 for that centre kind.
// The one exception is the entry of the lone centre with a defender stone
// (w = 0): it has no shape, and holds the fixed codes 0x088 (corner table) and
// 0x288 (other tables) that the marked-centre rule reads.
//
// An entry packs the codes of the three centre kinds: an attacker-stone centre
// in bits 0-7 with bits 24-25, a defender-stone centre in bits 8-15 with bits
// 26-27, an empty centre in bits 16-23 with bits 28-29.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace shapegen {

inline constexpr int kShapeEntries = 6561;  // 3^8

// Table kinds by the zone class of the centre.
enum class Zone { corner = 0, edge = 1, inside = 2 };
// Centre kinds, in the byte order of an entry.
enum class Centre { attacker = 0, defender = 1, empty = 2 };

// Reading-frame offsets (row, column) of neighbour positions 0..7; row -1 faces the first line.
inline constexpr int kRow[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
inline constexpr int kCol[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// First entry of w's block: the sum of 2^popcount(v) over v < w.
inline constexpr int block_start(int w) {
    int s = 0;
    for (int v = 0; v < w; ++v) s += 1 << std::popcount(static_cast<unsigned>(v));
    return s;
}

// Attacker positions (a subset of w) from the stone pattern h of w's block.
inline constexpr int spread_pattern(int w, int h) {
    int out = 0;
    int j = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(w >> k & 1)) continue;
        if (h >> j & 1) out |= 1 << k;
        ++j;
    }
    return out;
}

// Stone pattern h of w's block from a set of attacker positions inside w.
inline constexpr int gather_pattern(int w, int stones) {
    int h = 0;
    int j = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(w >> k & 1)) continue;
        if (stones >> k & 1) h |= 1 << j;
        ++j;
    }
    return h;
}

// Packs the three codes (indexed by Centre) into one entry.
inline constexpr std::uint32_t pack_entry(const std::array<int, 3>& code) {
    std::uint32_t e = 0;
    for (int k = 0; k < 3; ++k) {
        const auto c = static_cast<std::uint32_t>(code[k]);
        e |= (c & 0xffu) << (8 * k);
        e |= (c >> 8 & 3u) << (24 + 2 * k);
    }
    return e;
}

// Outside liberties that count as plenty (5 or more read the same).
inline constexpr int kPlentyLibs = 8;
// Outside liberties and first mover of each field.
inline constexpr int kFieldLibs[5] = {0, kPlentyLibs, 0, kPlentyLibs, 3};
inline constexpr int kFieldDefenderFirst[5] = {0, 0, 1, 1, 0};

// The game of one area class: the centre (variable 0) and the area neighbours
// w of one table zone (variables 1.. in position order). Every start position
// of w's block, for every centre kind, is a state of the same game, so one
// reading of the whole game serves the block.
class CShapeGraph {
public:
    CShapeGraph(Zone zone, int w) : w_(w) {
        int var_of[5][5];
        for (auto& row : var_of)
            for (int& v : row) v = -1;
        int cell_r[9] = {0};
        int cell_c[9] = {0};
        var_of[2][2] = 0;
        nv_ = 1;
        for (int k = 0; k < 8; ++k) {
            if (!(w >> k & 1)) continue;
            cell_r[nv_] = kRow[k];
            cell_c[nv_] = kCol[k];
            var_of[kRow[k] + 2][kCol[k] + 2] = nv_;
            ++nv_;
        }
        full_ = (1u << nv_) - 1;
        auto off_board = [zone](int r, int c) {
            if (zone == Zone::inside) return false;
            if (r == -2) return true;
            return zone == Zone::corner && c == -2;
        };
        static constexpr int dr[4] = {-1, 0, 1, 0};
        static constexpr int dc[4] = {0, -1, 0, 1};
        for (int i = 0; i < nv_; ++i) {
            for (int d = 0; d < 4; ++d) {
                const int r = cell_r[i] + dr[d];
                const int c = cell_c[i] + dc[d];
                if (off_board(r, c)) continue;
                const int v = var_of[r + 2][c + 2];
                if (v >= 0) adj_[i] |= 1u << v;
                else wall_adj_ |= 1u << i;  // a solid stone of the enclosing group
            }
        }
        boards_ = 1;
        for (int i = 0; i < nv_; ++i) boards_ *= 3;
        for (unsigned m = 0; m < 512; ++m) {
            int t = 0;
            int p = 1;
            for (int i = 0; i < 9; ++i, p *= 3)
                if (m >> i & 1) t += p;
            tri_[m] = t;
        }
    }

    // Value (0..3, see the top of the file) of the start position with attacker
    // stones on the neighbour positions `stones` (a subset of w) and the given
    // centre, when the group has `libs` outside liberties (more than 8 read as
    // 8) and the defender or the attacker moves first. Reads the game on first use.
    int value(int stones, Centre centre, int libs, bool defender_first) {
        unsigned att = 0;
        unsigned def = 0;
        start_position(stones, centre, att, def);
        if (!possible(att, def)) return 0;
        const auto l = static_cast<unsigned>(std::clamp(libs, 0, kPlentyLibs));
        return value_of(att, def, l, defender_first ? 1u : 0u);
    }

    // Shape codes (indexed by Centre) for stone pattern h of w's block.
    std::array<int, 3> codes(int h) {
        std::array<int, 3> out{};
        for (int k = 0; k < 3; ++k) {
            unsigned att = 0;
            unsigned def = 0;
            start_position(spread_pattern(w_, h), static_cast<Centre>(k), att, def);
            int c = 0;
            if (possible(att, def)) {
                for (int f = 0; f < 5; ++f)
                    c |= value_of(att, def, static_cast<unsigned>(kFieldLibs[f]),
                                  static_cast<unsigned>(kFieldDefenderFirst[f]))
                         << (2 * f);
            }
            out[k] = c;
        }
        return out;
    }

private:
    static constexpr unsigned kNoKo = 9;

    // Flat state number: board (base 3: attacker 1, defender 2), outside
    // liberties 0..8, extra eye, side to move (1 defender), ko point (9 none).
    std::size_t flat(unsigned att, unsigned def, unsigned libs, unsigned eye, unsigned side, unsigned ko) const {
        const auto board = static_cast<std::size_t>(tri_[att] + 2 * tri_[def]);
        return (((board * 9 + libs) * 2 + eye) * 2 + side) * 10 + ko;
    }

    unsigned nbrs(unsigned set) const {
        unsigned out = 0;
        for (unsigned s = set; s != 0; s &= s - 1) out |= adj_[std::countr_zero(s)];
        return out;
    }
    unsigned grow(unsigned seed, unsigned within) const {
        unsigned s = seed & within;
        for (;;) {
            const unsigned t = (s | nbrs(s)) & within;
            if (t == s) return s;
            s = t;
        }
    }
    // Defender stones of the area joined to the enclosing group.
    unsigned group(unsigned def) const { return grow(def & wall_adj_, def); }

    struct State {
        unsigned att, def, libs, eye, side, ko;
    };
    static State decode(std::uint64_t packed) {
        return State{static_cast<unsigned>(packed & 0x1ff),     static_cast<unsigned>(packed >> 9 & 0x1ff),
                     static_cast<unsigned>(packed >> 18 & 0xf), static_cast<unsigned>(packed >> 22 & 1),
                     static_cast<unsigned>(packed >> 23 & 1),   static_cast<unsigned>(packed >> 24 & 0xf)};
    }
    static std::uint32_t encode(unsigned att, unsigned def, unsigned libs, unsigned eye, unsigned side, unsigned ko) {
        return att | def << 9 | libs << 18 | eye << 22 | side << 23 | ko << 24;
    }

    // Successor states of s (appended to out). `captures` is set when the side
    // to move (the attacker) can take the enclosing group now; false is returned
    // when the group already has no liberty.
    bool successors(const State& s, bool attacker_wins_ko, std::vector<std::uint32_t>& out, bool& captures) const {
        const unsigned empty = full_ & ~s.att & ~s.def;
        const unsigned g = group(s.def);
        const unsigned glibs = empty & (wall_adj_ | nbrs(g));
        captures = false;
        if (glibs == 0 && s.libs + s.eye == 0) return false;
        out.push_back(encode(s.att, s.def, s.libs, s.eye, s.side ^ 1, kNoKo));  // pass
        if (s.side == 0) {
            // An outside liberty, or the extra eye as the capturing move.
            if (s.libs > 0) {
                if (glibs == 0 && s.libs == 1 && s.eye == 0) captures = true;
                else out.push_back(encode(s.att, s.def, s.libs - 1, s.eye, 1, kNoKo));
            }
            if (s.eye && glibs == 0 && s.libs == 0) captures = true;
            const bool banned = !attacker_wins_ko;
            for (unsigned e = empty; e != 0; e &= e - 1) {
                const auto p = static_cast<unsigned>(std::countr_zero(e));
                if (banned && p == s.ko) continue;
                const unsigned bit = 1u << p;
                if ((glibs & ~bit) == 0 && s.libs + s.eye == 0) {
                    captures = true;
                    continue;
                }
                const unsigned att2 = s.att | bit;
                const unsigned empty2 = empty & ~bit;
                unsigned taken = 0;
                for (unsigned o = nbrs(bit) & s.def & ~g; o != 0;) {
                    const unsigned str = grow(o & (~o + 1), s.def);
                    if ((nbrs(str) & empty2) == 0) taken |= str;
                    o &= ~str;
                }
                const unsigned own = grow(bit, att2);
                const unsigned own_libs = nbrs(own) & (empty2 | taken);
                if (own_libs == 0) continue;  // suicide
                unsigned ko = kNoKo;
                if (std::popcount(taken) == 1 && own == bit && own_libs == taken)
                    ko = static_cast<unsigned>(std::countr_zero(taken));
                out.push_back(encode(att2, s.def & ~taken, s.libs, s.eye, 1, ko));
            }
        } else {
            const bool banned = attacker_wins_ko;
            for (unsigned e = empty; e != 0; e &= e - 1) {
                const auto p = static_cast<unsigned>(std::countr_zero(e));
                if (banned && p == s.ko) continue;
                const unsigned bit = 1u << p;
                const unsigned def2 = s.def | bit;
                const unsigned empty2 = empty & ~bit;
                unsigned taken = 0;
                for (unsigned o = nbrs(bit) & s.att; o != 0;) {
                    const unsigned str = grow(o & (~o + 1), s.att);
                    if ((nbrs(str) & empty2) == 0) taken |= str;
                    o &= ~str;
                }
                const unsigned empty3 = empty2 | taken;
                const unsigned g2 = group(def2);
                const bool joined = (g2 & bit) != 0;
                const unsigned own = joined ? g2 : grow(bit, def2);
                const unsigned own_libs = nbrs(own) & empty3;
                if (joined) {
                    const unsigned all = empty3 & (wall_adj_ | own_libs);
                    if (all == 0 && s.libs + s.eye == 0) continue;
                } else if (own_libs == 0) {
                    continue;
                }
                unsigned ko = kNoKo;
                if (!joined && std::popcount(taken) == 1 && own == bit && own_libs == taken)
                    ko = static_cast<unsigned>(std::countr_zero(taken));
                out.push_back(encode(s.att & ~taken, def2, s.libs, s.eye, 0, ko));
            }
        }
        return true;
    }

    // Survival of the group in every state reachable from the start positions
    // (any centre kind, any attacker stones on the neighbours, every field;
    // with one more eye only when the attacker wins every ko). Returns the
    // alive flag by flat state number.
    std::vector<std::uint8_t> solve(bool attacker_wins_ko) {
        const std::size_t size = static_cast<std::size_t>(boards_) * 9 * 2 * 2 * 10;
        std::vector<std::int32_t> node(size, -1);
        std::vector<std::uint32_t> states;
        std::vector<std::int32_t> start;
        std::vector<std::int32_t> succ;
        std::vector<std::uint8_t> win;
        std::vector<std::uint32_t> buf;
        auto visit = [&](std::uint32_t k) {
            const State s = decode(k);
            const std::size_t f = flat(s.att, s.def, s.libs, s.eye, s.side, s.ko);
            if (node[f] < 0) {
                node[f] = static_cast<std::int32_t>(states.size());
                states.push_back(k);
            }
            return node[f];
        };
        const unsigned eyes = attacker_wins_ko ? 2 : 1;
        for (unsigned stones = 0; stones <= full_; stones += 2)
            for (unsigned centre = 0; centre < 3; ++centre)
                for (unsigned libs = 0; libs <= kPlentyLibs; ++libs)
                    for (unsigned side = 0; side < 2; ++side)
                        for (unsigned eye = 0; eye < eyes; ++eye)
                            visit(encode(stones | (centre == 1 ? 1u : 0u), centre == 2 ? 1u : 0u, libs, eye, side,
                                         kNoKo));
        // Breadth-first expansion; win[] starts as "the attacker takes the group now".
        for (std::size_t i = 0; i < states.size(); ++i) {
            buf.clear();
            bool captures = false;
            const bool has_libs = successors(decode(states[i]), attacker_wins_ko, buf, captures);
            start.push_back(static_cast<std::int32_t>(succ.size()));
            win.push_back(!has_libs || captures ? 1 : 0);
            for (const std::uint32_t k : buf) succ.push_back(visit(k));
        }
        const auto n = static_cast<std::int32_t>(states.size());
        start.push_back(static_cast<std::int32_t>(succ.size()));
        // Predecessor lists.
        std::vector<std::int32_t> pstart(static_cast<std::size_t>(n) + 1, 0);
        for (const std::int32_t j : succ) ++pstart[j + 1];
        for (std::int32_t i = 0; i < n; ++i) pstart[i + 1] += pstart[i];
        std::vector<std::int32_t> pred(succ.size());
        {
            std::vector<std::int32_t> fill(pstart.begin(), pstart.end() - 1);
            for (std::int32_t i = 0; i < n; ++i)
                for (std::int32_t e = start[i]; e < start[i + 1]; ++e) pred[fill[succ[e]]++] = i;
        }
        // Attractor of the attacker: an attacker node falls when one move falls,
        // a defender node when every move does.
        std::vector<std::int32_t> left(static_cast<std::size_t>(n));
        std::vector<std::int32_t> queue;
        queue.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            left[i] = start[i + 1] - start[i];
            if (win[i]) queue.push_back(i);
        }
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const std::int32_t v = queue[q];
            for (std::int32_t e = pstart[v]; e < pstart[v + 1]; ++e) {
                const std::int32_t u = pred[e];
                if (win[u]) continue;
                const bool defender_node = (states[u] >> 23 & 1) != 0;
                if (!defender_node || --left[u] == 0) {
                    win[u] = 1;
                    queue.push_back(u);
                }
            }
        }
        std::vector<std::uint8_t> alive(size, 0);
        for (std::int32_t i = 0; i < n; ++i) {
            const State s = decode(states[i]);
            alive[flat(s.att, s.def, s.libs, s.eye, s.side, s.ko)] = win[i] ? 0 : 1;
        }
        return alive;
    }

    // Variable stones of a start position.
    void start_position(int stones, Centre centre, unsigned& att, unsigned& def) const {
        att = 0;
        def = 0;
        int j = 1;
        for (int k = 0; k < 8; ++k) {
            if (!(w_ >> k & 1)) continue;
            if (stones >> k & 1) att |= 1u << j;
            ++j;
        }
        if (centre == Centre::attacker) att |= 1u;
        if (centre == Centre::defender) def |= 1u;
    }

    // False when the area has no empty point, or a string other than the
    // enclosing group starts without a liberty (an impossible position).
    bool possible(unsigned att, unsigned def) const {
        const unsigned empty = full_ & ~att & ~def;
        if (empty == 0) return false;
        const unsigned g = group(def);
        for (unsigned rest = att | (def & ~g); rest != 0;) {
            const unsigned low = rest & (~rest + 1);
            const unsigned s = grow(low, (att & low) ? att : def);
            if ((nbrs(s) & empty) == 0) return false;
            rest &= ~s;
        }
        return true;
    }

    // Value of a possible start position.
    int value_of(unsigned att, unsigned def, unsigned libs, unsigned side) {
        if (!read_) {
            attacker_ko_ = solve(/*attacker_wins_ko=*/true);
            defender_ko_ = solve(/*attacker_wins_ko=*/false);
            read_ = true;
        }
        if (attacker_ko_[flat(att, def, libs, 0, side, kNoKo)]) return 1;
        if (defender_ko_[flat(att, def, libs, 0, side, kNoKo)]) return 3;
        if (attacker_ko_[flat(att, def, libs, 1, side, kNoKo)]) return 2;
        return 0;
    }

    int w_ = 0;
    int nv_ = 0;
    unsigned adj_[9] = {};
    unsigned wall_adj_ = 0;
    unsigned full_ = 0;
    int boards_ = 1;
    int tri_[512] = {};
    bool read_ = false;
    std::vector<std::uint8_t> attacker_ko_;  // alive, attacker wins every ko
    std::vector<std::uint8_t> defender_ko_;  // alive, defender wins every ko
};

// Packed entries of w's block (index h) of table `zone`.
inline std::vector<std::uint32_t> shape_block(Zone zone, int w) {
    CShapeGraph game(zone, w);
    const int n = 1 << std::popcount(static_cast<unsigned>(w));
    std::vector<std::uint32_t> out(static_cast<std::size_t>(n));
    for (int h = 0; h < n; ++h) {
        std::array<int, 3> code = game.codes(h);
        // The lone centre with a defender stone has no shape; it holds the
        // fixed codes the marked-centre rule reads.
        if (w == 0) code[static_cast<int>(Centre::defender)] = zone == Zone::corner ? 0x088 : 0x288;
        out[static_cast<std::size_t>(h)] = pack_entry(code);
    }
    return out;
}

// Packed entry of table `zone` at index `detptr`[w] + h.
inline std::uint32_t shape_entry(Zone zone, int w, int h) { return shape_block(zone, w)[static_cast<std::size_t>(h)]; }

}  // namespace shapegen
