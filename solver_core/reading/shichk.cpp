// Ladder reading on the move stack. Depth first without recursion: the
// candidates of all open depths share the shicand stack of the string board's
// ladder workspace, with a cursor (shidep) and an end (shiend) per depth. The
// chaser moves at even depths, the chased side at odd ones.
#include "solver_core/reading/shichk.h"

#include <algorithm>

#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"

namespace tsucore {

namespace {

template <class M>
class ladder_reading {
public:
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int kDepthLimit = std::min(kLadderDepth, T::map_levels);

    ladder_reading(tsuobj<M>& e, int p, int side, int opt)
        : e_(e),
          geo_(e.geo),
          p_(p),
          side_(side),
          opt_(opt),
          base_count_(e.stack.gamt_count),
          base_top_(e.stack.gamt_cur) {}

    M run();

private:
    enum verdict { kFail, kWin, kDeeper, kFull };

    // Ko state of the move at a depth (flag_).
    static constexpr int kKoCapture = 1;  // a ko capture
    static constexpr int kKoSpent = 5;    // a ko capture (or recapture) that no longer counts

    // Candidate buckets of a depth, tried in order: 1 the best tries .. 5 the last.
    static constexpr int kFirstBucket = 1;
    static constexpr int kLastBucket = 5;

    // The position on top of the stack, read through its string map.
    position_view<M> view() const {
        return {e_.stack.string_map[e_.stack.gamt_count], e_.stack.gamt_cur->stones[0] | e_.stack.gamt_cur->stones[1]};
    }
    // The record of the string on index i in the position on top of the stack; null for no stone.
    const b_gamt<M>* str(int i) const { return view().rec(i); }
    int mover(int d) const { return (d & 1) ? side_ : side_ ^ 1; }
    // Liberties of a string; a string holding a marked pseudo-point is never short of them.
    int libcount(const b_gamt<M>* r) const { return libcount(r, e_.stack.gamt_cur->empty); }
    static int libcount(const b_gamt<M>* r, M empty) {
        return (r->string & T::marked_bits) ? W : cnt(r->adjacent & empty);
    }
    // Stones of side k's marked pseudo-string (32-bit: the one on kind4_index).
    M marked_of(int k) const { return marked_of(k, view()); }
    M marked_of(int k, const position_view<M>& pos) const {
        const b_gamt<M>* r;
        if constexpr (T::is64) r = pos.rec(e_.stack.marked_index[k]);
        else r = ((void)k, pos.rec(T::kind4_index));
        return r ? r->string : M{0};
    }
    void unwind() {
        while (e_.stack.gamt_count > base_count_) b_gambwd(e_.stack);
    }
    [[noreturn]] void fail_hard(fault code) {
        unwind();
        prnerr(e_, code);
    }
    bool expand(int d, M r0);
    void classify(int d, M libs, M* B);
    verdict judge(int d, int cand, int sm);

    bool ko_against_chaser() const { return (opt_ & kShiKoAgainstChaser) != 0; }
    bool all_wins() const { return (opt_ & kShiAllWins) != 0; }

    tsuobj<M>& e_;
    const geometry_t<M>& geo_;
    const int p_, side_, opt_;
    const int base_count_;
    const b_gamt<M>* const base_top_;
    // Per depth: 0, kKoCapture or kKoSpent. Not cleared: expand writes the
    // entry of the depth it opens and judge that of the move it judges, and
    // only depths at or below the current one are read.
    int flag_[T::map_levels];
};

// Opens depth d: its candidates, bucket by bucket, on top of the parent's.
template <class M>
bool ladder_reading<M>::expand(int d, M r0) {
    if (d >= kDepthLimit) return false;
    const b_gamt<M>* top = e_.stack.gamt_cur;
    const b_gamt<M>* nr = str(p_);
    const M libs = nr->adjacent & top->empty;
    const int sm = mover(d);
    const int start = d == 0 ? 0 : e_.shiend[d - 1];
    e_.shidep[d] = start;

    M B[kLastBucket + 1] = {};
    bool escape = false;
    // A liberty shared with the chased side's own marked string: connecting is the only question.
    if constexpr (T::is64) {
        if (const b_gamt<M>* mk = str(e_.stack.marked_index[side_])) {
            const M x = mk->adjacent & libs & ~geo_.safe_edge;
            if (x) B[1] = x, escape = true;
        }
    } else if (side_ == 0) {
        if (const b_gamt<M>* mk = str(T::kind4_index)) {
            const M x = mk->adjacent & libs;
            if (x) B[1] = x, escape = true;
        }
    }
    if (!escape && libs) classify(d, libs, B);
    if (d == 0) B[1] |= r0;

    M left_out = 0;
    if constexpr (T::is64) left_out = sm == 0 ? geo_.kind6_pts : geo_.kind3_pts;
    M taken = 0;
    int end = start;
    for (int b = kFirstBucket; b <= kLastBucket; ++b) {
        const M m = B[b] & ~taken & ~left_out;
        if (!m) continue;
        taken |= m;
        if (end + cnt(m) > kLadderCands) return false;
        for (int x : points(m)) e_.shicand[end++] = x;
    }
    if (d == 1 && nr->nstone == 1) {
        if (end >= kLadderCands) return false;
        e_.shicand[end++] = T::pass_index;  // the chased lone stone may pass
    }
    e_.shiend[d] = end;
    flag_[d] = 0;
    return true;
}

// Sorts the liberties of the chased string into the candidate buckets.
template <class M>
void ladder_reading<M>::classify(int d, M libs, M* B) {
    const b_gamt<M>* top = e_.stack.gamt_cur;
    const M E = top->empty;
    const position_view<M> pos = view();  // read once: the stores into B may alias the position
    const b_gamt<M>* nr = pos.rec(p_);
    const M N = nr->string, AN = nr->adjacent;
    const int c = cnt(libs);
    const int sm = mover(d);
    const bool chased_moves = sm == side_;
    const M chaser_marked = marked_of(side_ ^ 1, pos);
    const M chaser_stones = top->stones[side_ ^ 1];
    const M mover_opp = top->stones[sm ^ 1];

    for (int L : points(libs)) {
        const M bL = bit<M>(L);
        const M around = geo_.adj_mask[L];
        const int n_empty = cnt(around & E);
        int maxl = 0;
        bool n_marked = false;
        M J = around, cap = 0, own = 0, oth = 0;
        // Each string next to L once; what it adds does not depend on the order.
        M met = 0;
        for (int o : points(around & ~E)) {
            const b_gamt<M>* s = pos.rec(o);
            if (!s || (s->string & met)) continue;
            met |= s->string;
            if (has(chaser_marked, o)) {
                n_marked = true;
                continue;
            }
            if (s == nr) {
                if (chased_moves) J |= AN, own |= AN;
                else if (c == 1) cap |= N;
                continue;
            }
            const int v = libcount(s, E);
            if (v == 1 && s->side == sm) own |= s->adjacent, J |= s->adjacent;
            else if (v == 1) cap |= s->string;
            else if (s->side == sm) J |= s->adjacent;
            if (s->side == side_) {
                oth |= s->adjacent;
                maxl = std::max(maxl, v);
                if (!chased_moves && v == 2 && c == 1) B[5] |= s->adjacent & E & ~bL;
            }
        }

        // Liberties a stone of the mover at L would have, captures counted; next
        // to a marked string it never runs short of them (W, as libcount).
        int P = cnt(J & (E | cap) & ~bL);
        if (n_marked) {
            if constexpr (T::is64) {
                P += W;
            } else {
                if (side_ == 0) fail_hard(kShiMarkedLiberty);
                if (sm == 0) P += W;
            }
        }
        if (P != 0) {
            B[5] |= bL;
            if (chased_moves) {
                if (P >= 3) B[1] |= bL;
                else if (P == 2) B[cap ? 2 : 3] |= bL;
                else if (cap) B[4] |= bL;
            } else if (P >= 2) {
                if (n_empty > 2 || c == 1) B[1] |= bL;
                else if (n_empty < 2) B[4] |= bL;
                else B[has(geo_.edge_pts, L) ? 3 : 2] |= bL;
            } else if constexpr (T::is64) {
                if (has(geo_.class3_pts | geo_.class6_pts, L)) B[2] |= bL;
            }
        }
        if (maxl >= 5 || (maxl == 4 && chased_moves)) return;
        if (c != 1) continue;

        const bool chaser_touches = geo_.adj_mask[L] & chaser_stones;
        // Weak chaser strings around the chased string: their liberties.
        auto weak_chasers = [&] {
            M seen = 0;
            for (M x = AN & chaser_stones; x;) {
                const int i = high(x);
                x &= ~bit<M>(i);
                const b_gamt<M>* s = pos.rec(i);
                if (!s || (s->string & seen)) continue;
                seen |= s->string;
                if (s->string & chaser_marked) continue;
                const int v = libcount(s, E);
                if (v <= 2 && (chased_moves || v == 1)) {
                    B[3] |= s->adjacent & E;
                    if (T::is64 && d == 0) own |= s->adjacent;
                }
            }
        };
        // Escape by capture: opponent strings in atari next to the mover's weak strings.
        auto captures = [&] {
            const M opp_marked = marked_of(sm ^ 1, pos);
            M seen = 0;
            for (M x = own & mover_opp; x;) {
                const int i = high(x);
                x &= ~bit<M>(i);
                const b_gamt<M>* s = pos.rec(i);
                if (!s || (s->string & seen)) continue;
                seen |= s->string;
                if (s->string & opp_marked) continue;
                if (libcount(s, E) == 1) B[4] |= s->adjacent & E;
            }
        };
        if (!chased_moves) {
            if (nr->nstone > 1) return;
            weak_chasers();
            captures();
            return;
        }
        if (n_empty == 0 && ko_against_chaser() && !chaser_touches) weak_chasers();
        captures();
        if (nr->nstone > 1) return;
        B[5] |= oth & E;
        if (d == 1 && ko_against_chaser() && n_empty == 1 && !chaser_touches) B[5] |= geo_.adj_mask[L] & E;
    }
}

// Judges the move just played at depth d by side sm.
template <class M>
typename ladder_reading<M>::verdict ladder_reading<M>::judge(int d, int cand, int sm) {
    const b_gamt<M>* nr = e_.stack.gamt_cur;
    // Ko: an immediate recapture never succeeds.
    if (nr->kou == 2) {
        flag_[d] = kKoSpent;
        return kFail;
    }
    flag_[d] = nr->kou == 1 ? kKoCapture : 0;

    // A position repeated within the reading: judged by the pass balance of the stretch.
    if (d > 0) {
        for (int dist = 2; e_.stack.gamt_count - dist >= base_count_; dist += 2) {
            const b_gamt<M>* q = nr - dist;
            if (q->stones[0] != nr->stones[0] || q->stones[1] != nr->stones[1]) continue;
            if (dist == 2) fail_hard(kShiRepeatAt2);
            int balance = 0;
            for (const b_gamt<M>* x = nr; x > q; --x)
                if (x->nstone == 0) balance += x->side == sm ? 1 : -1;
            if (balance != 0) return balance > 0 ? kWin : kFail;
            return sm == side_ ? kWin : kFail;
        }
    }

    // The chased string joined a marked string: it cannot be captured any more.
    if (sm == side_) {
        M mk = 0;
        if constexpr (T::is64) {
            mk = marked_of(sm);
            if (has(geo_.class3_pts | geo_.class6_pts, cand)) mk |= nr->string;
        } else if (side_ == 0) {
            mk = marked_of(0);
        }
        if (has(mk, p_)) return kWin;
    }

    // The target captured.
    if (has(nr->captured, T::target_index)) {
        if (b_atari(e_.stack, cand) < 0) return kWin;
        const b_gamt<M>* before = nr - 1;
        const b_gamt<M>* tgt = string_on<M>(e_.stack.string_map[e_.stack.gamt_count - 1],
                                            before->stones[0] | before->stones[1], T::target_index);
        if (tgt && tgt->nstone > 1) return kWin;
        if (nr->kou) return ko_against_chaser() == ((d & 1) == 1) ? kWin : kFail;
        return cnt(nr->string & geo_.target_adj) <= 1 ? kWin : kFail;
    }

    // The chased string captured.
    if (!has(nr->stones[side_], p_)) {
        if (sm == side_) fail_hard(kShiSelfCapture);
        if (nr->ncapt == 1 && nr->nstone >= 2 && b_atari(e_.stack, cand) == p_) {
            // Snapback test: the chased side takes back the capturing string.
            const int rc = b_gamchk(e_.stack, e_.geo, p_, side_);
            if (rc == kGamtFull) return kFull;
            if (rc < 0) return kWin;
            const bool retaker_in_atari = b_atari(e_.stack, p_) >= 0;
            b_gambwd(e_.stack);
            return retaker_in_atari ? kWin : kFail;
        }
        if (ko_against_chaser() && flag_[d] == kKoCapture && (d == 0 || flag_[d - 1] == 0)) {
            flag_[d] = kKoSpent;
            return kFail;
        }
        return kWin;
    }

    const b_gamt<M>* ns = str(p_);
    const int c = cnt(ns->adjacent & nr->empty);
    if (sm != side_) {
        if (c >= 2) return kFail;
    } else {
        if (c >= 3) return kWin;
        if (c == 1 && ns->nstone > 1) return kFail;
    }
    return kDeeper;
}

template <class M>
M ladder_reading<M>::run() {
    if (p_ < 0 || p_ >= W || (side_ != 0 && side_ != 1) || !base_top_) return 0;
    const b_gamt<M>* top = e_.stack.gamt_cur;
    if (!has(top->stones[side_], p_)) return 0;
    const b_gamt<M>* nr = str(p_);
    if (!nr || (nr->string & T::marked_bits)) return 0;
    const M libs = nr->adjacent & top->empty;
    const int c = cnt(libs);
    if (c >= 3) return 0;

    // First moves at the root.
    M r0 = 0;
    if (c == 1) {
        r0 = libs;
    } else if (c == 2 && ko_against_chaser()) {
        if (nr->nstone == 1) {
            // A lone stone with an eye-like liberty the chaser cannot fill is no ladder.
            for (int l : points(libs)) {
                if (geo_.adj_mask[l] & ~top->stones[side_]) continue;
                const int rc = b_gamchk(e_.stack, geo_, l, side_ ^ 1);
                if (rc == kGamtFull) return 0;
                if (rc >= 0) {
                    b_gambwd(e_.stack);
                    continue;
                }
                bool weak = false;
                for (int k = 0; k < 4; ++k) {
                    const int o = geo_.rnbr[l][k];
                    if (o < 0 || o > W - 1) continue;
                    const b_gamt<M>* s = str(o);
                    if (s && s != nr && s->side == side_ && libcount(s) < 3) weak = true;
                }
                if (!weak) return 0;
            }
        }
        if (top->kou) r0 = libs & top->adjacent;
    }

    M result = 0;
    if (!expand(0, r0)) return 0;
    int d = 0;
    for (;;) {
        if (e_.shidep[d] >= e_.shiend[d]) {
            if (d == 0) break;
            // Every reply at d failed: the move at d-1 wins, unless it rests on a ko that does not count.
            bool wins = true;
            if (!(d - 1 > 0 && flag_[d - 2] != 0) && flag_[d - 1] == kKoCapture &&
                ko_against_chaser() != (((d - 1) & 1) == 1)) {
                flag_[d - 1] = kKoSpent;
                wins = false;
            }
            --d;
            b_gambwd(e_.stack);
            if (!wins) continue;
            if (d == 0) {
                result |= bit<M>(e_.shicand[e_.shidep[0] - 1]);
                if (!all_wins()) break;
                continue;
            }
            --d;
            b_gambwd(e_.stack);
            continue;
        }
        const int cand = e_.shicand[e_.shidep[d]++];
        const int sm = mover(d);
        const int rc = b_gamchk(e_.stack, e_.geo, cand, sm);
        if (rc == kGamtFull) {
            unwind();
            return 0;
        }
        if (rc < 0) continue;
        const verdict v = judge(d, cand, sm);
        if (v == kFull) {
            unwind();
            return 0;
        }
        if (v == kDeeper) {
            if (!expand(d + 1, 0)) {
                unwind();
                return 0;
            }
            ++d;
            continue;
        }
        b_gambwd(e_.stack);
        if (v == kFail) continue;
        if (d == 0) {
            result |= bit<M>(cand);
            if (!all_wins()) break;
            continue;
        }
        // A win at d refutes the parent's move.
        --d;
        b_gambwd(e_.stack);
    }
    if (e_.stack.gamt_cur != base_top_ || e_.stack.gamt_count != base_count_) fail_hard(kShiNotRestored);
    return result;
}

// The slot and the question word of a reading, or null when it is not kept
// (no problem loaded, or a question outside the word).
template <class M>
typename ladder_memo_t<M>::slot* memo_slot(tsuobj<M>& e, int p, int side, int opt, std::uint32_t& question) {
    const b_gamt<M>* top = e.stack.gamt_cur;
    const int depth = e.stack.gamt_count;
    if (!e.ladder_memo.problem || !top || p < 0 || p >= width<M>::W || (side != 0 && side != 1) || opt < 0 || opt > 3 ||
        top->kou < 0 || top->kou > 3 || depth < 0 || depth > 0xfff)
        return nullptr;
    question = static_cast<std::uint32_t>(p) | static_cast<std::uint32_t>(side) << 6 |
               static_cast<std::uint32_t>(opt) << 7 | static_cast<std::uint32_t>(top->kou) << 9 |
               static_cast<std::uint32_t>(depth) << 11;
    return &e.ladder_memo
                .slots[region::position_slot<M>(top->stones[0], top->stones[1], question, ladder_memo_t<M>::kSlots)];
}

}  // namespace

template <class M>
M b_shichk(tsuobj<M>& e, int p, int side, int opt) {
    std::uint32_t question = 0;
    auto* slot = memo_slot(e, p, side, opt, question);
    const b_gamt<M>* top = e.stack.gamt_cur;
    const M ko_stone = top && top->kou ? top->string : M{0};
    if (slot && slot->problem == e.ladder_memo.problem && slot->question == question &&
        slot->stones[0] == top->stones[0] && slot->stones[1] == top->stones[1] && slot->ko_stone == ko_stone) {
        return slot->answer;
    }
    ladder_reading<M> reading(e, p, side, opt);
    const M answer = reading.run();
    if (slot) *slot = {{top->stones[0], top->stones[1]}, ko_stone, answer, e.ladder_memo.problem, question};
    return answer;
}

template std::uint32_t b_shichk(tsuobj<std::uint32_t>&, int, int, int);
template std::uint64_t b_shichk(tsuobj<std::uint64_t>&, int, int, int);

}  // namespace tsucore
