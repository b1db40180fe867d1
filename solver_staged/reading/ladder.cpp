// Ladder reading on the staged move stack. Depth first without recursion: the
// candidates of all open depths share the shicand store of the base board,
// one block per depth with a cursor (shidep) and an end (shiend). The chaser
// moves at even depths, the escaper at odd ones.
#include "solver_staged/reading/ladder.h"

#include <algorithm>

#include "solver_staged/position/movestack.h"

namespace tsucr {

namespace {

// Flag word of a depth: a ko capture tried there, and the mark of a ko
// capture that no longer counts.
constexpr int kKoMove = 1;
constexpr int kKoRefused = 5;
// Depths one reading may open: the flag words' bound and the store's.
constexpr int kDepthBound = std::min(limits::map_levels, kLadderDepth);

// The string on point that a ladder of side reads: one of side, apart from
// the pseudo-string, short of liberties; null for any other.
const b_gamt* read_string(const movestack_t& st, int point, int side) {
    const b_gamt* t = st.gamt_cur;
    if (point < 0 || point >= limits::region_max || (side != 0 && side != 1) || !t) return nullptr;
    if (!has(t->stones[side], point)) return nullptr;
    const b_gamt* s = string_on<mask>(st.string_map[st.gamt_count], t->stones[0] | t->stones[1], point);
    if (!s || has(s->string, kMarked) || cnt(mask(s->adjacent & t->empty)) >= 3) return nullptr;
    return s;
}

class ladder_reading {
public:
    ladder_reading(::environment& board, const geometry_t& g, movestack_t& st, report_t& r, int point, int side,
                   int opt)
        : board_(board),
          g_(g),
          stack_(st),
          report_(r),
          point_(point),
          side_(side),
          chaser_(side ^ 1),
          opt_(opt),
          base_count_(st.gamt_count),
          base_top_(st.gamt_cur) {}

    mask run();
    // Moves above the base the reading had on the stack when it played; -1
    // when the stack ran out (the answer then holds at this depth only).
    int reach() const { return full_ ? -1 : reach_; }

private:
    enum verdict { kFail, kWin, kDeeper, kGiveUp };

    // The record of the string on index i in the top position; null for no stone.
    const b_gamt* str(int i) const {
        const b_gamt* t = stack_.gamt_cur;
        return string_on<mask>(stack_.string_map[stack_.gamt_count], t->stones[0] | t->stones[1], i);
    }
    // Liberties of a string in the top position.
    mask libs_of(const b_gamt* s) const { return s->adjacent & stack_.gamt_cur->empty; }
    // Stones of the marked pseudo-string in the top position.
    mask marked() const {
        const b_gamt* r = stack_.string_map[stack_.gamt_count][kMarked];
        return r ? r->string : 0;
    }
    int mover(int d) const { return (d & 1) ? side_ : chaser_; }
    // b_gamchk, noting how high the stack stood.
    int play(int x, int side) {
        reach_ = std::max(reach_, stack_.gamt_count - base_count_);
        const int rc = b_gamchk(stack_, g_, x, side);
        if (rc == kStackFull) full_ = true;
        return rc;
    }
    void unwind() {
        while (stack_.gamt_count > base_count_) b_gambwd(stack_);
    }
    [[noreturn]] void fail_hard(fault code) {
        unwind();
        prnerr(report_, code);
    }
    bool generate(int d, mask s0);
    void scan(int d, const b_gamt* s, mask libs, mask* G);
    verdict judge(int d, int x, int m);

    ::environment& board_;  // its shicand, shidep and shiend are the reading's store
    const geometry_t& g_;
    movestack_t& stack_;
    report_t& report_;
    const int point_, side_, chaser_, opt_;
    const int base_count_;
    const b_gamt* const base_top_;
    // Set by generate for each depth it opens: a depth is read only once opened.
    int flag_[kDepthBound];
    int reach_ = 0;
    bool full_ = false;
};

// Opens depth d: the five priority groups of its candidates, appended behind
// the blocks of the shallower depths. False when the store or the depth bound is full.
bool ladder_reading::generate(int d, mask s0) {
    if (d >= kDepthBound) return false;
    const geometry_t& g = g_;
    const b_gamt* t = stack_.gamt_cur;
    const b_gamt* s = str(point_);
    const mask libs = libs_of(s);
    const int m = mover(d);
    const int q = d == 0 ? 0 : board_.shiend[d - 1];
    board_.shidep[d] = q;

    // 1-2. The first rule that applies: an empty class-3 point on the second
    // line next to the string; a liberty shared with the marked pseudo-string;
    // no liberty; else the liberty scan.
    mask G[6] = {};
    const mask e0 = g.class3_pts & s->adjacent & g.line2_pts & t->empty;
    const b_gamt* mk = stack_.string_map[stack_.gamt_count][kMarked];
    if (e0) {
        G[5] = e0;
    } else if (side_ == 0 && mk && (mk->adjacent & libs)) {
        G[1] = mk->adjacent & libs;
    } else if (libs) {
        scan(d, s, libs, G);
    }
    // 3. At the root the seed goes first.
    if (d == 0) G[1] |= s0;

    // 4-5. Each point in its first group; the defender plays no frame point.
    const mask left_out = m == 1 ? g.class3_pts | g.kind3_pts : 0;
    mask taken = 0;
    int end = q;
    for (int k = 1; k <= 5; ++k) {
        const mask grp = G[k] & ~taken & ~left_out;
        taken |= grp;
        for (int x : points(grp)) {
            if (end >= kLadderCands) return false;
            board_.shicand[end++] = x;
        }
    }
    if (d == 1 && s->nstone == 1) {
        if (end >= kLadderCands) return false;
        board_.shicand[end++] = kPass;  // a lone escaper may pass
    }
    board_.shiend[d] = end;
    flag_[d] = 0;
    return true;
}

// Sorts the liberties of the string s into the groups G[1..5] by what a stone
// of the side to move would gain there.
void ladder_reading::scan(int d, const b_gamt* s, mask libs, mask* G) {
    const geometry_t& g = g_;
    const b_gamt* t = stack_.gamt_cur;
    const mask E = t->empty;
    const int m = mover(d);
    const bool escaper_moves = m == side_;
    const int c = cnt(libs);
    const mask chaser_stones = t->stones[chaser_];
    // The position, read once for the whole scan.
    const region::position_view<mask> pos{stack_.string_map[stack_.gamt_count], t->stones[0] | t->stones[1]};

    for (int x : points(libs)) {
        const mask bx = bit(x);
        const mask N = g.adj_mask[x];
        mask gain = N, captured = 0, own_atari_adj = 0, side_adj = 0;
        int maxlib = 0, marked_touch = 0;
        const int empties = cnt(mask(N & E));
        // Each string next to x once; what it adds does not depend on the order.
        mask met = 0;
        for (int n : points(mask(N & ~E))) {
            const b_gamt* r = pos.rec(n);
            if (!r || (r->string & met)) continue;
            met |= r->string;
            if (has(r->string, kMarked)) {
                ++marked_touch;
                continue;
            }
            if (r == s) {
                if (escaper_moves) {
                    gain |= s->adjacent;
                    own_atari_adj |= s->adjacent;
                } else if (c == 1) {
                    captured |= s->string;
                }
                continue;
            }
            const int k_libs = cnt(libs_of(r));
            if (r->side == m) {
                gain |= r->adjacent;
                if (k_libs == 1) own_atari_adj |= r->adjacent;
            } else if (k_libs == 1) {
                captured |= r->string;
            }
            if (r->side == side_) {
                side_adj |= r->adjacent;
                maxlib = std::max(maxlib, k_libs);
                if (!escaper_moves && k_libs == 2 && c == 1) G[5] |= libs_of(r) & ~bx;
            }
        }

        // The liberties a stone of the mover on x would have; beside the
        // marked pseudo-string the attacker never runs short of them.
        int u = cnt(mask(gain & (captured | E) & ~bx));
        if (marked_touch) {
            if (side_ == 0) fail_hard(kLadderMarkedTouch);
            if (m == 0) u += 64;
        }
        if (u > 0) {
            G[5] |= bx;
            if (escaper_moves) {
                if (u >= 3) G[1] |= bx;
                else if (u == 2) G[captured ? 2 : 3] |= bx;
                else if (captured) G[4] |= bx;
            } else if (u >= 2) {
                if (empties > 2 || c == 1) G[1] |= bx;
                else if (empties < 2) G[4] |= bx;
                else G[has(g.edge_pts, x) ? 3 : 2] |= bx;
            }
        }
        if (maxlib >= 5 || (maxlib >= 4 && escaper_moves)) return;
        if (c != 1) continue;

        // The single liberty: the extras.
        const bool chaser_touches = N & chaser_stones;
        // Chaser strings next to the string, each once, outside the pseudo-string.
        auto chaser_strings = [&](auto&& each) {
            mask seen = 0;
            for (int i : points(mask(s->adjacent & chaser_stones))) {
                const b_gamt* r = pos.rec(i);
                if (!r || (r->string & seen)) continue;
                seen |= r->string;
                if (has(r->string, kMarked)) continue;
                each(r);
            }
        };
        // 1. The chaser: a lone escaper's neighbours in atari.
        if (!escaper_moves) {
            if (s->nstone > 1) return;
            chaser_strings([&](const b_gamt* r) {
                const mask l = libs_of(r);
                if (one(l)) G[3] |= l;
            });
        }
        // 2. The escaper, walled in on x: short chaser strings around it.
        if (escaper_moves && empties == 0 && (opt_ & 1) && !chaser_touches) {
            chaser_strings([&](const b_gamt* r) {
                const mask l = libs_of(r);
                if (cnt(l) <= 2) G[3] |= l;
            });
        }
        // 3. Opponent strings in atari next to the mover's strings in atari.
        if (own_atari_adj) {
            mask seen = 0;
            for (int i : points(mask(own_atari_adj & t->stones[m ^ 1]))) {
                const b_gamt* r = pos.rec(i);
                if (!r || (r->string & seen)) continue;
                seen |= r->string;
                if (has(r->string, kMarked)) continue;
                const mask l = libs_of(r);
                if (one(l)) G[4] |= l;
            }
        }
        // 4. A lone escaper also tries the liberties of its neighbours.
        if (!escaper_moves || s->nstone > 1) return;
        G[5] |= side_adj & E;
        if (empties == 1 && d == 1 && (opt_ & 1) && !chaser_touches) G[5] |= N & E;
    }
}

// Judges the move x just played at depth d by side m.
ladder_reading::verdict ladder_reading::judge(int d, int x, int m) {
    const geometry_t& g = g_;
    const b_gamt* t = stack_.gamt_cur;

    // 2. Ko: the immediate recapture of a ko is never played.
    if (t->kou) {
        flag_[d] |= kKoMove;
        if (t->kou == 2) {
            flag_[d] |= kKoRefused;
            return kFail;
        }
    } else {
        flag_[d] &= ~kKoMove;
    }

    // 3. A position repeated within the reading: judged by the passes of the stretch.
    if (d >= 1) {
        for (int dist = 2; t - dist >= base_top_; dist += 2) {
            const b_gamt* q = t - dist;
            if (q->stones[0] != t->stones[0] || q->stones[1] != t->stones[1]) continue;
            if (dist == 2) fail_hard(kLadderRepeatAt2);
            int j = 0;
            for (const b_gamt* r = t; r > q; --r)
                if (r->nstone == 0) j += r->side == m ? 1 : -1;
            if (j != 0) return j > 0 ? kWin : kFail;
            return (d & 1) ? kWin : kFail;
        }
    }

    // 4. An attacker escaper that joined the marked pseudo-string has escaped.
    if (side_ == 0 && (d & 1) && has(marked(), point_)) return kWin;

    // 5. The string captured.
    if (!has(t->stones[side_], point_)) {
        if (d & 1) fail_hard(kLadderSelfCapture);
        const b_gamt* cs = str(x);
        if (t->ncapt == 1 && cs && cs->nstone >= 2 && b_atari(stack_, x) == point_) {
            // Snapback: the escaper takes back the capturing string.
            const int rc = play(point_, side_);
            if (rc == kStackFull) return kGiveUp;
            if (rc < 0) return kWin;  // no retake: the capture stands
            const bool retaker_in_atari = b_atari(stack_, point_) != -1;
            b_gambwd(stack_);
            return retaker_in_atari ? kWin : kFail;
        }
        if ((opt_ & 1) && t->kou && flag_[d] == kKoMove) {
            if (d > 0 && flag_[d - 1] != 0) return kWin;
            flag_[d] = kKoRefused;
            return kFail;
        }
        return kWin;
    }

    // 6. The string stands.
    const b_gamt* s = str(point_);
    const mask libs = libs_of(s);
    const int c = cnt(libs);
    if (!(d & 1) && c >= 2) return kFail;
    if ((d & 1) && c >= 3) return kWin;
    if ((d & 1) && c == 1 && s->nstone >= 2) return kFail;
    if (m == 1) return kDeeper;
    if (s->adjacent & g.class3_pts & ~marked()) {
        if (side_ == 0) {
            if (c == 1) return kFail;
            if (c == 2) {
                for (int l : points(libs))
                    if (g.adj_mask[l] & g.class3_pts & t->empty) return kFail;
            }
            return kDeeper;
        }
        if ((libs & g.class3_pts) && libs && (g.adj_mask[low(libs)] & t->empty)) return kFail;
        return kDeeper;
    }
    const mask a0 = t->stones[0] & g.class2_pts & ~marked();
    if (a0 && b_atari(stack_, low(a0)) != -1) return kFail;
    return kDeeper;
}

mask ladder_reading::run() {
    // 1. Only a string of side, apart from the pseudo-string, short of liberties.
    const b_gamt* s = read_string(stack_, point_, side_);
    if (!s) return 0;
    const b_gamt* t = stack_.gamt_cur;
    const mask libs = libs_of(s);
    const int c = cnt(libs);

    // 2. The seed of the root.
    mask s0 = 0;
    if ((opt_ & 1) && c == 2) {
        if (s->nstone == 1) {
            for (int x : points(libs)) {
                if (!within(g_.adj_mask[x], t->stones[side_])) continue;
                const int rc = play(x, chaser_);
                if (rc == kStackFull) return 0;
                if (rc >= 0) {
                    b_gambwd(stack_);
                    continue;
                }
                // An eye the chaser cannot fill: no ladder unless a neighbour is short of liberties.
                bool weak = false;
                for (int k = 0; k < 4; ++k) {
                    const b_gamt* r = str(g_.rnbr[x][k]);
                    if (r && r != s && r->side == side_ && cnt(libs_of(r)) < 3) weak = true;
                }
                if (!weak) return 0;
            }
        }
        if (t->kou) s0 = libs & t->adjacent;
    } else if (c == 1) {
        s0 = libs;
    }

    // 3. Depth 0, the chaser to move.
    mask result = 0;
    if (!generate(0, s0)) return 0;
    int d = 0;
    // The move of depth d-1 (on the stack) has won or failed: its consequence.
    // True when the reading ends.
    auto decided = [&](bool wins) -> bool {
        b_gambwd(stack_);
        --d;
        if (!wins) return false;
        if (d == 0) {
            if (stack_.gamt_cur != base_top_) fail_hard(kLadderNotRestored);
            result |= bit(board_.shicand[board_.shidep[0] - 1]);
            return !(opt_ & 2);
        }
        // A win at d refutes the move of d-1.
        b_gambwd(stack_);
        --d;
        return false;
    };
    for (;;) {
        if (board_.shidep[d] >= board_.shiend[d]) {
            if (d == 0) break;
            // Every answer at d failed: the move of d-1 wins, unless it rests
            // on a ko capture that does not count (K1).
            bool wins = true;
            if (flag_[d - 1] == kKoMove && (d - 1 == 0 || flag_[d - 2] == 0) && (d & 1) == (opt_ & 1)) {
                flag_[d - 1] = kKoRefused;
                wins = false;
            }
            if (decided(wins)) break;
            continue;
        }
        const int x = board_.shicand[board_.shidep[d]++];
        const int m = mover(d);
        const int rc = play(x, m);
        if (rc == kStackFull) {
            unwind();
            return 0;
        }
        if (rc < 0) continue;
        const verdict v = judge(d, x, m);
        if (v == kGiveUp) {
            unwind();
            return 0;
        }
        if (v == kDeeper) {
            if (!generate(d + 1, 0)) {
                unwind();
                return 0;
            }
            ++d;
            continue;
        }
        ++d;  // the move of the new depth-1 is x
        if (decided(v == kWin)) break;
    }
    if (stack_.gamt_cur != base_top_ || stack_.gamt_count != base_count_) fail_hard(kLadderNotRestored);
    return result;
}

// The slot of a reading and its question word, or null when no answer is
// kept: the memo is off, or the question falls outside the word.
ladder_memo_t::slot* memo_slot(movestack_t& st, int point, int side, int opt, std::uint32_t& question) {
    const b_gamt* t = st.gamt_cur;
    if (!st.ladder_memo.on || !t || point < 0 || point >= limits::region_max || (side != 0 && side != 1) || opt < 0 ||
        opt > 3 || t->kou < 0 || t->kou > 3)
        return nullptr;
    // The ko the last move took: its stone's point.
    const int ko = t->kou ? t->point & (limits::W - 1) : 0;
    question = static_cast<std::uint32_t>(point) | static_cast<std::uint32_t>(side) << 6 |
               static_cast<std::uint32_t>(opt) << 7 | static_cast<std::uint32_t>(t->kou) << 9 |
               static_cast<std::uint32_t>(ko) << 11;
    return &st.ladder_memo
                .slots[region::position_slot<mask>(t->stones[0], t->stones[1], question, ladder_memo_t::kSlots)];
}

// Whether the answer in slot k (its question and position those of this
// reading) holds at the stack's depth: the one it was read at, or any where
// the moves the reading had above its base still fit.
bool answer_holds(const movestack_t& st, const ladder_memo_t::slot& k) {
    const int depth = st.gamt_count;
    if (k.reach < 0) return k.depth == depth;
    const auto record = st.gamt_cur - st.gamt;
    return depth + k.reach < limits::map_levels - 1 && record + k.reach + 1 < limits::gamt_records;
}

}  // namespace

mask b_shichk(::environment& board, const geometry_t& g, movestack_t& st, report_t& r, int point, int side, int opt) {
    if (!read_string(st, point, side)) return 0;  // no reading, nothing kept
    std::uint32_t question = 0;
    ladder_memo_t::slot* slot = memo_slot(st, point, side, opt, question);
    ladder_memo_t& memo = st.ladder_memo;
    const int at = slot ? static_cast<int>(slot - memo.slots) : 0;
    const b_gamt* t = st.gamt_cur;
    if (slot && has(memo.filled[at / limits::W], at % limits::W) && slot->question == question &&
        slot->stones[0] == t->stones[0] && slot->stones[1] == t->stones[1] && answer_holds(st, *slot))
        return slot->answer;
    ladder_reading reading(board, g, st, r, point, side, opt);
    const mask answer = reading.run();
    if (slot) {
        slot->stones[0] = t->stones[0];
        slot->stones[1] = t->stones[1];
        slot->answer = answer;
        slot->question = question;
        slot->depth = static_cast<std::int16_t>(st.gamt_count);
        slot->reach = static_cast<std::int16_t>(reading.reach());
        memo.filled[at / limits::W] |= bit(at % limits::W);
    }
    return answer;
}

}  // namespace tsucr
