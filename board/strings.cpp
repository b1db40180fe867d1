// Stone strings with undo: play, capture, ko flag, take back, liberty queries.
#include "board/environment.h"

#include <cstring>
#include <stdexcept>

namespace {

// Head record of the string on g; throws when g holds no stone.
::ishi* head_of(environment& e, int g) {
    ::ishi* h = (g >= 0 && g < e.bpoints) ? e.bst[g] : nullptr;
    if (!h) throw std::invalid_argument("bst[g] is null");
    return h;
}

// Number of the four sides of p that touch the string h.
int touches(const environment& e, int p, const ::ishi* h) {
    int t = 0;
    for (int k = 0; k < 4; ++k) t += e.bst[e.nbr[p][k]] == h;
    return t;
}

// Whether the capture stack and the increment log have room for the captures
// a stone of colour on p would make. Nothing is changed.
bool room_for_captures(const environment& e, int p, int colour) {
    const ::ishi* seen[4];
    int nseen = 0, strings = 0, logs = 0;
    for (int k = 0; k < 4; ++k) {
        const ::ishi* h = e.bst[e.nbr[p][k]];
        if (!h || h->color == colour) continue;
        bool dup = false;
        for (int i = 0; i < nseen; ++i) dup |= seen[i] == h;
        if (dup) continue;
        seen[nseen++] = h;
        if (h->aki != touches(e, p, h)) continue;  // keeps a liberty elsewhere
        ++strings;
        for (const ::ishi* s = h; s; s = s->next)
            for (int j = 0; j < 4; ++j) {
                const int q = e.nbr[s->pos][j];
                logs += q == p || e.ban[q] == colour;
            }
    }
    return e.ncap + strings <= kCaptureStack && e.nlog + logs <= kLibLog;
}

}  // namespace

void gamini(environment& e) {
    std::memset(static_cast<void*>(e.ishi), 0, sizeof e.ishi);
    e.gamtop = e.ishi;
    e.ncap = 0;
    e.nlog = 0;
    for (int p = 0; p < kPointTable; ++p) {
        e.ban[p] = 0;
        e.bst[p] = nullptr;
    }
    e.ban[e.bpoints] = 3;
}

int gamchk(environment& e, int p, int colour) {
    if (p < 0 || p >= e.bpoints || e.ban[p] != 0) return -1;
    if (colour != 1 && colour != 2) return -1;
    // Refuse before touching anything when a table would overflow.
    if (!e.gamtop || e.gamtop >= e.ishi + kStoneRecords) return -1;
    if (!room_for_captures(e, p, colour)) return -1;

    ::ishi* r = e.gamtop;
    r->capmark = e.ncap;
    r->nadj = 0;
    int libs = 0;
    for (int k = 0; k < 4; ++k) {
        const int q = e.nbr[p][k];
        if (e.ban[q] == 0) {
            ++libs;
            continue;
        }
        ::ishi* h = e.bst[q];
        if (!h) continue;
        r->adj[r->nadj++] = h;
        h->mark = 0;
        --h->aki;
    }

    ::ishi* merge[4];
    int nmerge = 0;
    const int ncap0 = e.ncap;
    for (int i = r->nadj - 1; i >= 0; --i) {
        ::ishi* h = r->adj[i];
        if (h->mark) continue;
        h->mark = 1;
        if (h->color == colour) {
            merge[nmerge++] = h;
            libs += h->aki;
        } else if (h->aki == 0) {
            e.capstk[e.ncap++] = h;
        }
    }

    if (libs == 0 && e.ncap == ncap0) {  // suicide
        for (int i = 0; i < r->nadj; ++i) ++r->adj[i]->aki;
        r->nadj = 0;
        return -1;
    }

    e.ban[p] = colour;
    e.bst[p] = r;
    r->pos = p;
    r->aki = libs;
    r->color = colour;
    r->next = nullptr;
    r->nstone = 1;

    // The new stone heads the string; merged strings follow in neighbour order.
    ::ishi* tail = r;
    for (int i = nmerge - 1; i >= 0; --i) {
        ::ishi* h = merge[i];
        r->nstone += h->nstone;
        tail->next = h;
        for (::ishi* s = h; s; s = s->next) {
            e.bst[s->pos] = r;
            tail = s;
        }
    }

    r->logmark = e.nlog;
    int captured = 0;
    for (int i = e.ncap - 1; i >= ncap0; --i) {
        ::ishi* h = e.capstk[i];
        captured += h->nstone;
        for (::ishi* s = h; s; s = s->next) {
            const int q = s->pos;
            e.bst[q] = nullptr;
            e.ban[q] = 0;
            for (int k = 0; k < 4; ++k) {
                ::ishi* hh = e.bst[e.nbr[q][k]];
                if (hh && hh->color == colour) {
                    ++hh->aki;
                    e.aklog[e.nlog++] = hh;
                }
            }
        }
    }

    // Ko: one stone taken by a lone stone left with one liberty; retaking the
    // stone that just made a ko capture is flagged 2.
    if (captured == 1 && r->nstone == 1 && r->aki == 1) {
        const ::ishi* below = r > e.ishi ? r - 1 : nullptr;
        r->kou = (below && below->kou != 0 && e.capstk[e.ncap - 1] == below) ? 2 : 1;
    } else {
        r->kou = 0;
    }

    ++e.gamtop;
    return captured;
}

void gambwd(environment& e) {
    if (!e.gamtop || e.gamtop == e.ishi) return;
    ::ishi* r = --e.gamtop;
    const int colour = r->color;
    e.bst[r->pos] = nullptr;
    e.ban[r->pos] = 0;

    for (int i = 0; i < r->nadj; ++i) {
        ++r->adj[i]->aki;
        r->adj[i]->mark = 0;
    }
    ::ishi* merge[4];
    int nmerge = 0;
    for (int i = r->nadj - 1; i >= 0; --i) {
        ::ishi* h = r->adj[i];
        if (h->mark) continue;
        h->mark = 1;
        if (h->color == colour) merge[nmerge++] = h;
    }
    r->nadj = 0;

    while (e.nlog > r->logmark) --e.aklog[--e.nlog]->aki;

    while (e.ncap > r->capmark) {
        ::ishi* h = e.capstk[--e.ncap];
        for (::ishi* s = h; s; s = s->next) {
            e.bst[s->pos] = h;
            e.ban[s->pos] = colour ^ 3;
        }
    }

    // Split the chain back into the merged strings, in the order they were linked.
    if (nmerge > 0) {
        int j = nmerge - 1;
        ::ishi* h = merge[j];
        for (::ishi* s = h; s;) {
            e.bst[s->pos] = h;
            ::ishi* nx = s->next;
            if (j > 0 && nx == merge[j - 1]) {
                s->next = nullptr;
                h = merge[--j];
            }
            s = nx;
        }
    }
}

int akichk(environment& e, int g) {
    const ::ishi* h = head_of(e, g);
    int n = 0;
    if (h->aki >= 1) {
        for (const ::ishi* s = h; s; s = s->next)
            for (int k = 0; k < 4; ++k) {
                const int q = e.nbr[s->pos][k];
                if (e.ban[q] == 0) {
                    e.liblist[n++] = q;
                    e.ban[q] = 4;
                }
            }
    }
    e.liblist[n] = -1;
    for (int i = 0; i < n; ++i) e.ban[e.liblist[i]] = 0;
    return n;
}

int axchk(environment& e, int g) {
    const ::ishi* h = head_of(e, g);
    const int colour = h->color;
    int opp[kMaxPoints];
    int nopp = 0, n = 0;
    for (const ::ishi* s = h; s; s = s->next)
        for (int k = 0; k < 4; ++k) {
            const int q = e.nbr[s->pos][k];
            const int v = e.ban[q];
            if (v > 2 || v == colour) continue;  // own stone, marked, or off the board
            if (v == 0) e.liblist[n++] = q;
            else opp[nopp++] = q;
            e.ban[q] += 4;
        }
    e.nlib = n;
    for (int i = nopp - 1; i >= 0; --i) e.liblist[n++] = opp[i];
    e.liblist[n] = -1;
    for (int i = 0; i < n; ++i) e.ban[e.liblist[i]] -= 4;
    return n;
}

int atari(const environment& e, int g) {
    if (g < 0 || g >= e.bpoints) return -1;
    const ::ishi* h = e.bst[g];
    if (!h) return -1;
    if (h->aki > 4) return -1;
    for (const ::ishi* s = h; s; s = s->next)
        for (int k = 0; k < 4; ++k) {
            const int b = e.nbr[s->pos][k];
            if (e.ban[b] == 0) return touches(e, b, h) == h->aki ? b : -1;
        }
    throw std::runtime_error("q not found until the end of bst[g].");
}
