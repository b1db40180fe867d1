// Ladder reader: can a string with at most two liberties be caught by a forcing
// sequence of ataris, and with which first moves. Depth first, without recursion.
#include "board/environment.h"

#include <bitset>
#include <utility>

namespace {

constexpr int kMaxDepth = 499;   // a child at this depth or deeper stops the reading
constexpr int kCandLimit = 990;  // a node's candidates end at or before this index
constexpr int kNodeCands = 100;  // candidates one node may generate
constexpr int kEnoughCands = 8;  // generation from the liberty list stops here

struct Cand {
    int pt;
    int weight;  // 2 first, then 1, then 0
};

// Whether a stone of colour on the empty point p would have no liberty and take nothing.
bool is_suicide(const environment& e, int p, int colour) {
    for (int k = 0; k < 4; ++k) {
        const int q = e.nbr[p][k];
        if (e.ban[q] == 0) return false;
        const ::ishi* h = e.bst[q];
        if (!h) continue;
        int touch = 0;
        for (int j = 0; j < 4; ++j) touch += e.bst[e.nbr[p][j]] == h;
        if (h->color == colour ? h->aki > touch : h->aki == touch) return false;
    }
    return true;
}

class Reading {
public:
    Reading(environment& e, int g, int flag)
        : e_(e), g_(g), flag_(flag ? 1 : 0), def_(e.ban[g]), att_(e.ban[g] ^ 3), base_(e.gamtop) {}

    // Result of the reading, or kFailed when a table would overflow.
    static constexpr int kFailed = -2;
    int run();

private:
    enum class Step { Open, Next, Exhausted };

    bool attacker_at(int d) const { return (d & 1) == 0; }
    // Depth 1 holds no move while the defender's pass is being read.
    bool has_move(int d) const { return !(pass_ && d == 1); }
    // Stone record of the move made at depth d.
    const ::ishi* record_at(int d) const { return base_ + d - (pass_ && d >= 2 ? 1 : 0); }
    // Takes back the moves of depths d and d-1 (the mover of depth d has won).
    void back_two(int d) {
        if (has_move(d)) gambwd(e_);
        if (has_move(d - 1)) gambwd(e_);
    }
    void record_win(int p) {
        if (e_.nwin < kLadderWins) e_.shiwinp[e_.nwin++] = p;
    }
    bool open_node(int d, int start);
    bool add(Cand* c, int& n, int pt, int w) const {
        if (n >= kNodeCands) return false;
        c[n++] = {pt, w};
        return true;
    }

    environment& e_;
    const int g_;
    const int flag_;
    const int def_;
    const int att_;
    const ::ishi* const base_;
    std::bitset<kLadderDepth> ko_;  // depths whose move a ko recapture refuted; 0: a first move took a ko
    bool pass_ = false;             // the defender passed at depth 1
};

// Opens the node at depth d: its candidates, strongest weight first, go on the shared stack.
bool Reading::open_node(int d, int start) {
    e_.shidep[d] = start;
    std::bitset<kPointTable> taken;  // candidate points and strings already used
    bool x = false;
    const ::ishi* t = e_.bst[g_];
    const bool single = t->nstone == 1;
    const bool attacker = attacker_at(d);
    const int nlib = e_.nlib;  // from the axchk(g) that precedes every node

    Cand cand[kNodeCands];
    int nc = 0;
    int dl[4];  // other defender strings beside the last liberty scanned
    int ndl = 0;
    for (int i = 0; e_.liblist[i] != -1; ++i) {
        if (nc >= kEnoughCands) break;
        const int q = e_.liblist[i];
        if (i >= nlib) {
            // An attacker stone beside the target: capturing it may save or kill.
            if (!((nlib == 1 && single) || !attacker)) break;
            const ::ishi* h = e_.bst[q];
            if (taken[h->pos]) continue;
            taken[h->pos] = true;
            const int lib = atari(e_, q);
            if (lib >= 0 && !add(cand, nc, lib, h->nstone >= 2 ? 2 : 0)) return false;
            continue;
        }
        int empty = 0, att = 0;
        ndl = 0;
        for (int k = 0; k < 4; ++k) {
            const int m = e_.nbr[q][k];
            const int v = e_.ban[m];
            if (v == 0) ++empty;
            else if (v == def_ && e_.bst[m] != t) dl[ndl++] = m;
            else if (v == att_) ++att;
        }
        const int w = empty > 2 ? 2 : (empty + ndl > 1 ? 1 : 0);
        if (!add(cand, nc, q, w)) return false;
        if (ndl > 0 && nlib == 1 && (attacker || (empty == 0 && single && flag_ && att == 0))) {
            // Fill the last liberty: defender strings left in atari give counter-ataris.
            if (gamchk(e_, q, att_) < 0) return false;
            bool ok = true;
            for (int j = ndl - 1; j >= 0 && ok; --j) {
                if (!e_.bst[dl[j]]) continue;
                const int lib = atari(e_, dl[j]);
                if (lib >= 0) ok = add(cand, nc, lib, 1);
            }
            gambwd(e_);
            if (!ok) return false;
            if (!attacker) x = true;
        } else if (flag_ && d == 1 && nlib == 1 && single && att == 0 && empty == 1) {
            for (int k = 0; k < 4; ++k) {
                const int m = e_.nbr[q][k];
                if (e_.ban[m] == 0 && !add(cand, nc, m, 0)) return false;
            }
        }
    }

    // Attacker stones in atari around the defender strings next to the target's last liberty.
    if (x) {
        for (int j = ndl - 1; j >= 0; --j) {
            const ::ishi* h = e_.bst[dl[j]];
            if (taken[h->pos]) continue;
            taken[h->pos] = true;
            const int total = axchk(e_, dl[j]);
            const int nl = e_.nlib;
            if (nl > 3 || total <= nl) continue;
            const ::ishi* prev = nullptr;
            for (int k = nl; k < total; ++k) {
                const ::ishi* hs = e_.bst[e_.liblist[k]];
                if (hs != prev) {
                    const int lib = atari(e_, e_.liblist[k]);
                    if (lib >= 0 && !add(cand, nc, lib, hs->nstone >= 2 ? 2 : 0)) return false;
                }
                prev = hs;
            }
        }
    }

    int end = start;
    for (int w = 2; w >= 0; --w)
        for (int i = 0; i < nc; ++i) {
            if (cand[i].weight != w || taken[cand[i].pt]) continue;
            taken[cand[i].pt] = true;
            if (end >= kCandLimit) return false;
            e_.shicand[end++] = cand[i].pt;
        }
    e_.shiend[d] = end;
    ko_[d] = false;
    if (d == 1) pass_ = false;
    return true;
}

int Reading::run() {
    int d = 0;
    int start = 0;
    Step step = Step::Open;
    ::ishi* const rec_end = e_.ishi + kStoneRecords;
    for (;;) {
        if (step == Step::Open) {
            if (!open_node(d, start)) return kFailed;
            step = Step::Next;
        }
        if (step == Step::Exhausted) {
            if (d == 0) return e_.shiwinp[0];
            if (d == 1) {
                if (!pass_ && e_.bst[g_]->nstone == 1) {
                    // A lone stone may also answer by passing.
                    pass_ = true;
                    axchk(e_, g_);
                    start = e_.shiend[1];
                    d = 2;
                    step = Step::Open;
                    continue;
                }
                const int first = record_at(0)->pos;
                gambwd(e_);
                record_win(first);
                d = 0;
                step = Step::Next;
                continue;
            }
            // The move of depth d-1 has won for its side.
            back_two(d - 1);
            d -= 2;
            step = Step::Next;
            continue;
        }

        // The next candidate of depth d.
        if (e_.shidep[d] >= e_.shiend[d]) {
            step = Step::Exhausted;
            continue;
        }
        const int q = e_.shicand[e_.shidep[d]++];
        const int mover = attacker_at(d) ? att_ : def_;
        const bool single = e_.bst[g_]->nstone == 1;
        if (e_.gamtop >= rec_end) return kFailed;
        const int captured = gamchk(e_, q, mover);
        if (captured < 0) {
            if (!is_suicide(e_, q, mover)) return kFailed;  // refused for want of room
            continue;
        }
        const ::ishi* r = e_.gamtop - 1;

        // An immediate ko recapture is tried last; it wins only for the side the flag favours.
        if (r->kou == 2) {
            if (e_.shidep[d] < e_.shiend[d]) {
                const int i = e_.shidep[d];
                std::swap(e_.shicand[i - 1], e_.shicand[i]);
                --e_.shidep[d];
                gambwd(e_);
                continue;
            }
            const ::ishi* before = r - 2 >= e_.ishi ? r - 2 : nullptr;
            const bool own_ko_before = before && before->kou != 0 && before->color == r->color;
            if ((d & 1) == flag_ && !own_ko_before) {
                if (d > 0) {
                    if (!ko_[d - 1]) {
                        ko_[d - 1] = true;
                        back_two(d);
                        --d;
                    } else {
                        gambwd(e_);
                    }
                    continue;
                }
            } else {
                gambwd(e_);
                continue;
            }
        }

        // Attacker moves not worth reading: a self-atari once a win is known, a third ko capture.
        if (attacker_at(d)) {
            const bool self_atari = captured == 0 && r->aki == 1 && e_.nwin > 0;
            const bool third_ko = d > 3 && r->kou != 0 && record_at(d - 2)->kou != 0 && record_at(d - 4)->kou != 0;
            if (self_atari || third_ko) {
                gambwd(e_);
                continue;
            }
        }

        // Judge the position after the move.
        const int t = atari(e_, q);
        if (!e_.bst[g_]) {
            if (d == 0) {
                bool win;
                if (captured == 1 && t == g_ && r->nstone >= 2) {
                    // Snapback check: the defender retakes at g.
                    if (gamchk(e_, g_, def_) < 0) return kFailed;
                    win = atari(e_, g_) >= 0;
                    gambwd(e_);
                } else {
                    win = flag_ == 0 || captured > 1 || t == -1 || ko_[0];
                }
                if (win) record_win(q);
                if (r->kou != 0) ko_[0] = true;
                gambwd(e_);
                continue;
            }
            if (flag_ && r->kou != 0 && t >= 0 && (r - 1)->kou == 0) {
                gambwd(e_);
                continue;
            }
            back_two(d);
            --d;
            continue;
        }
        if (d >= 1 && flag_ && captured == 1 && single && akichk(e_, q) >= 3) {
            back_two(d);
            --d;
            continue;
        }
        axchk(e_, g_);
        const int nlib = e_.nlib;
        bool child;
        if (attacker_at(d)) {
            child = nlib < 2;
        } else {
            if (nlib >= 3) {  // the defender has escaped
                back_two(d);
                --d;
                continue;
            }
            child = nlib == 2 || (flag_ && single);
        }
        if (!child) {
            gambwd(e_);
            continue;
        }
        if (d + 1 >= kMaxDepth) return kFailed;
        start = e_.shiend[d];
        ++d;
        step = Step::Open;
    }
}

}  // namespace

int shichk(environment& e, int g, int flag) {
    e.nwin = 0;
    e.shiwinp[0] = e.shiwinp[1] = -1;
    if (g < 0 || g >= e.bpoints || !e.bst[g]) return -1;
    axchk(e, g);
    if (e.nlib >= 3) return -1;
    ::ishi* const base = e.gamtop;
    Reading reading(e, g, flag);
    const int result = reading.run();
    if (result != Reading::kFailed) return result;
    // The reading ran out of room: put the board back and report no capture.
    while (e.gamtop > base) gambwd(e);
    e.nwin = 0;
    e.shiwinp[0] = e.shiwinp[1] = -1;
    return -1;
}

namespace {

// Empties the string board and places board[p] (1 black, 2 white) in point order,
// skipping skip; false when a placement is refused or captures.
bool place_board(environment& e, const int* board, int skip) {
    gamini(e);
    for (int p = 0; p < e.bpoints; ++p) {
        const int c = board[p];
        if (p == skip || (c != 1 && c != 2)) continue;
        if (gamchk(e, p, c) != 0) return false;
    }
    return true;
}

}  // namespace

int shicho(environment& e, int* board, int g, int flag) {
    e.nwin = 0;
    e.shiwinp[0] = e.shiwinp[1] = -1;
    if (!place_board(e, board, -1)) return -1;
    return shichk(e, g, flag);
}

int getshiwinp(const environment& e, int* out) {
    const int n = e.nwin < kLadderWins ? e.nwin : kLadderWins;
    for (int i = 0; i < n; ++i) out[i] = e.shiwinp[i];
    return e.nwin;
}

int deadchk(environment& e, int* board, int g, int flag) {
    e.nwin = 0;
    e.shiwinp[0] = e.shiwinp[1] = -1;
    if (!place_board(e, board, -1)) return -1;
    const int total = axchk(e, g);
    if (total <= e.nlib) return 0;
    const int removed = e.liblist[total - 1];
    if (!place_board(e, board, removed)) return -1;
    shichk(e, g, flag);
    for (int i = 0; i < e.nwin; ++i)
        if (e.shiwinp[i] == removed) return -1;
    return 0;
}
