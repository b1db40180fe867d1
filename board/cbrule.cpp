// vak::CBRule: moves, captures, ko flag, undo by snapshot and the repetition search.
#include "board/cbrule.h"

namespace vak {

namespace {

inline bool on_board(int p) { return p >= 0 && p < env.bpoints; }

// Stones returns a reference, so its answer for any other colour needs an object that outlives the
// call.
const CBp kNoStones;

}  // namespace

// aki starts empty, so gamchk refuses every stone until gamini has filled it.
CBRule::CBRule() : tesu(0), lastaki(0), kou{}, mvpos{}, mvcol{}, nstone{}, hist{}, black(), white(), aki(), grp() {}

const CBp& CBRule::Stones(int colour) const {
    if (colour == 1) return black;
    if (colour == 2) return white;
    return kNoStones;
}

// Slot 0 of the history is the start position, the one gambwd ends on, so it is reset along with
// the current planes. Later slots may stay stale because each move rewrites its own slot before
// tesu makes it readable.
void CBRule::gamini() {
    tesu = 0;
    black = CBp();
    white = CBp();
    aki = bfefbp;
    hist[0][0] = CBp();
    hist[0][1] = CBp();
    nstone[0][0] = nstone[0][1] = 0;
    kou[0] = 0;
}

// The history holds the start position and kRuleHistory - 1 moves; a move past that, pass or
// stone, is refused before anything changes.
int CBRule::gamchk(int p, int colour) {
    if (colour != 1 && colour != 2) return -1;
    if (tesu >= kRuleHistory - 1) return -1;
    // A pass takes a full snapshot as well, so gambwd undoes it like a stone and SearchPat can
    // step through it by move number. The ko flag drops to 0.
    if (p < 0) {
        mvpos[tesu] = p;
        mvcol[tesu] = colour - 1;
        ++tesu;
        hist[tesu][0] = black;
        hist[tesu][1] = white;
        kou[tesu] = 0;
        nstone[tesu][0] = nstone[tesu - 1][0];
        nstone[tesu][1] = nstone[tesu - 1][1];
        return 0;
    }
    if (!aki.Test(p)) return -1;

    CBp& own = colour == 1 ? black : white;
    CBp& opp = colour == 1 ? white : black;
    own.Set(p);
    // p must leave aki before the capture test, or it would count as a liberty of each
    // neighbouring string.
    aki.Reset(p);

    const int n = env.bsize, r = p / n, c = p % n;
    int near[4];
    int nnear = 0;
    if (r > 0) near[nnear++] = p - n;
    if (c > 0) near[nnear++] = p - 1;
    if (r < n - 1) near[nnear++] = p + n;
    if (c < n - 1) near[nnear++] = p + 1;

    // An opponent string left without an empty neighbour is taken off.
    bool captured = false;
    for (int i = 0; i < nnear; ++i) {
        if (!opp.Test(near[i])) continue;
        const CBp g = opp.GetA(near[i]);
        if (!(g.Exp() & aki).IsBit()) {
            aki |= g;
            captured = true;
        }
    }
    int taken = 0;
    if (captured) {
        // Counting on the planes rather than per string matters: a string that touches p on two
        // sides is flooded twice above, but its stones are counted once.
        taken = (opp & aki).Count();
        for (int k = 0; k < kMaxSide; ++k) opp.row[k] &= ~aki.row[k];
    }

    // This runs after the captures, so points just freed count as liberties of the new group. A
    // move that captures therefore never reaches the suicide branch, which has only its own stone
    // to take back.
    grp = own.GetA(p);
    lastaki = grp.ExpAndFOO(aki);
    if (lastaki == -2) {  // suicide
        own.Reset(p);
        aki.Set(p);
        return -1;
    }

    mvpos[tesu] = p;
    mvcol[tesu] = colour - 1;
    ++tesu;
    hist[tesu][0] = black;
    hist[tesu][1] = white;

    // Ko: one stone taken by a lone stone that is left with one liberty.
    bool joined = false;
    for (int i = 0; i < nnear; ++i) joined = joined || own.Test(near[i]);
    kou[tesu] = (taken == 1 && lastaki >= 0 && !joined) ? 1 : 0;

    nstone[tesu][0] = nstone[tesu - 1][0];
    nstone[tesu][1] = nstone[tesu - 1][1];
    nstone[tesu][colour - 1] += 1;
    // 2 - colour is the opponent's index: black (1) gives 1, white (2) gives 0.
    nstone[tesu][2 - colour] -= taken;
    return taken;
}

// Slot k holds the position after k moves, so tesu drops first and the slot it then names is
// restored. The ko flag and stone counts are indexed by tesu and need no copying; lastaki and grp
// keep their values from before the undo.
int CBRule::gambwd() {
    if (tesu <= 0) return -1;
    --tesu;
    black = hist[tesu][0];
    white = hist[tesu][1];
    aki = ~(black | white);
    return 0;
}

// Steps of two keep the same side to move only while colours alternate, since mvcol is not
// consulted. Stone counts are compared first to skip most plane comparisons.
int CBRule::SearchPat(int from) const {
    const int lo = from < 0 ? 0 : from;  // never look before the start position
    int i = tesu - 2;
    for (; i >= lo; i -= 2) {
        if (nstone[i][0] == nstone[tesu][0] && nstone[i][1] == nstone[tesu][1] && hist[i][0] == black &&
            hist[i][1] == white)
            return i;
    }
    // With tesu 7 and from 4 the loop tries 5 and stops at 3, already below from. With tesu 4 and
    // from -3 it stops at -2, which is not below from, so -4 is returned instead.
    return i < from ? i : from - 1;
}

int CBRule::GetStt(int p) const {
    if (!on_board(p)) return 3;
    if (black.Test(p)) return 1;
    if (white.Test(p)) return 2;
    return 0;
}

int CBRule::GetKou() const { return kou[tesu]; }

void CBRule::SetAki(CBp& out) const { out = aki; }

void CBRule::copyBAN(int* out) const {
    for (int p = 0; p < env.bpoints; ++p) out[p] = GetStt(p);
}

int CBRule::GetGroup(int p, int* out) const {
    const int s = GetStt(p);
    if (s != 1 && s != 2) return 0;
    return Stones(s).GetA(p).BpToStk(out);
}

void CBRule::GetGroup(int p, CBp& out) const {
    const int s = GetStt(p);
    out = (s == 1 || s == 2) ? Stones(s).GetA(p) : CBp();
}

int CBRule::Atari(int p, CBp& out) const {
    const int s = GetStt(p);
    if (s != 1 && s != 2) return -1;
    out = Stones(s).GetA(p);
    return out.ExpAndFOO(aki);
}

// d is tested before p, so a bad direction returns even an off-board p unchanged.
int CBRule::Ept(int p, int d) const {
    if (d < 0 || d > 3) return p;
    const int n = env.bsize;
    if (!on_board(p)) return env.bpoints;
    const int r = p / n, c = p % n;
    switch (d) {
    case 0: return r > 0 ? p - n : env.bpoints;
    case 1: return c > 0 ? p - 1 : env.bpoints;
    case 2: return r < n - 1 ? p + n : env.bpoints;
    default: return c < n - 1 ? p + 1 : env.bpoints;
    }
}

bool CBRule::keima(int p, int q, int colour) const { return keima(p, q, Stones(colour)); }

// Points off the board count as not held.
bool CBRule::keima(int p, int q, const CBp& s) const {
    if (!on_board(p) || !on_board(q)) return false;
    // Classes up to 0x11 on side 19 are the first line and the 2-2 points (16*1+1 = 17). The pair
    // is refused only when both points are among them.
    if (GetPid(env, p) <= 0x11 && GetPid(env, q) <= 0x11) return false;
    const int n = env.bsize;
    const int rp = p / n, cp = p % n, rq = q / n, cq = q % n;
    auto held = [&](int r, int c) { return r >= 0 && r < n && c >= 0 && c < n && s.Test(r * n + c); };
    // For p at row 5, column 5 and q at row 5, column 6, the stones sought are (4,5) with (6,6),
    // or (6,5) with (4,6).
    if (rp == rq && (cp - cq == 1 || cq - cp == 1))
        return (held(rp - 1, cp) && held(rq + 1, cq)) || (held(rp + 1, cp) && held(rq - 1, cq));
    if (cp == cq && (rp - rq == 1 || rq - rp == 1))
        return (held(rp, cp - 1) && held(rq, cq + 1)) || (held(rp, cp + 1) && held(rq, cq - 1));
    return false;
}

bool CBRule::ikken(int p, int colour) const { return ikken(p, Stones(colour)); }

bool CBRule::ikken(int p, const CBp& s) const {
    // On side 19, classes 0 to 2 are the corner point and the two first-line points next to it on
    // either edge.
    if (!on_board(p) || GetPid(env, p) < 3) return false;
    const int n = env.bsize, r = p / n, c = p % n;
    auto held = [&](int rr, int cc) { return rr >= 0 && rr < n && cc >= 0 && cc < n && s.Test(rr * n + cc); };
    const bool up = held(r - 1, c), down = held(r + 1, c), left = held(r, c - 1), right = held(r, c + 1);
    // On an edge only the pair along that edge counts, and the inward neighbour must not be held.
    // Inside the board exactly one opposite pair may be held, with the other two neighbours free
    // of these stones.
    if (c == 0) return up && down && !right;
    if (c == n - 1) return up && down && !left;
    if (r == 0) return left && right && !down;
    if (r == n - 1) return left && right && !up;
    return (up && down && !left && !right) || (left && right && !up && !down);
}

}  // namespace vak
