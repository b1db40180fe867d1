// Trial-point evaluation of the 32-bit core: the entry, the set-up of the
// examined position and the strings: safe points, weak attacker strings,
// capturable defender strings and attacker strings hanging on a two-liberty
// stone.
#include "solver_core/eval32/obchk.h"

#include "solver_core/eval32/obchk_work.h"

namespace tsuctl {

namespace {
constexpr int kCurrent = width<mask>::current;
constexpr int kRegionMax = width<mask>::region_max;
}  // namespace

mask obchk(environment& e, int p) {
    if (p != kCurrent && (p < 0 || p >= kRegionMax)) prnerr(e, tsucore::kObBadIndex);
    if (p != kCurrent && !has(e.node.vald.tried, p)) prnerr(e, tsucore::kObNoPosition);
    obwork w(e, p);
    w.setup();
    w.safe_points();
    w.weak_attackers();
    w.capturable_defenders();
    w.hanging_attackers();
    w.attacker_strings();
    w.caught_defenders();
    w.walled_area();
    w.area_passes();
    w.pass_results();
    w.firm_strings();
    w.linked_strings();
    w.secure_points();
    w.diagonal_links();
    w.cut_points();
    w.wedges();
    w.enclosed_areas();
    w.area_refinement();
    w.safe_cut_points();
    w.target_area();
    w.result();
    if (!w.trial) w.current_answers();
    w.crossing_lists();
    w.eye_space();
    if (w.trial) w.verdict();
    return w.R;
}

// 1. Set-up: the examined position, the attacker's group and connections, the wall.
void obwork::setup() {
    if (const auto f = read(e, p, trial); f != none)
        prnerr(e, f == no_position ? tsucore::kObNoPosition : tsucore::kObNoString);
    B = bit(p);
    att = Sa;
    def = Sd;
    emp = E;
    if (trial) {
        capt = CAP;
        SP = MOVED;
        AP = MADJ;
        DP = MRING;
        LP = MS->libs;
        nLP = MS->nlib;
        nSP = MS->nstone;
        shl = ce.shared_libs;
        cnnc = ce.cnn_cand;
        grp = ce.group;
        glib = ce.group_libs;
        lad = has(v.ladder_strings2, p) ? (v.ladder_strings | SP) : (v.ladder_strings & ~SP);
        lcap = ce.ladder_strs & def;
    } else {
        ce.tgt_zone = v.tmask;
        ce.cnn = v.cnn[0];
        ce.cnn_cand = v.cnn_cand[0];
        ce.lib3 = v.lib3;
        shl = v.shared_libs[0];
        cnnc = v.cnn_cand[0];
        grp = v.marked;
        glib = v.marked_libs;
        lad = v.ladder_strings;
    }
    wall_set = ce.enc_wall | grp;
}

// 2. Safe points: where an attacker stone would have three liberties or more.
void obwork::safe_points() {
    if (!trial) {
        safe_pts = v.eval_moves2;
        return;
    }
    // The points the move changed around itself, and the liberties of strings it freed.
    mask N = (AP & emp) | capt;
    mask H = nLP >= 4 ? LP : 0;
    if (capt) {
        mask beside = 0;
        for (int q : points(capt)) beside |= e.geo.adj(q) & att;
        for (int s : points(beside)) {
            N |= L(s);
            if (nlib(s) >= 4) H |= L(s);
        }
    }
    safe_pts = (v.eval_moves2 & ~(N | B)) | H;
    for (int q : points(N & ~ce.eyes_def & ~safe_pts)) {
        mask V = e.geo.adj(q) & (emp | (ce.atari & def));
        for (int s : points(e.geo.adj(q) & att)) V |= L(s);
        if (cnt(V & ~bit(q)) >= 3) safe_pts |= bit(q);
    }
}

// 3. Weak attacker strings: in atari next to an attacker ko point, or caught in
// a ladder, unless the move settles that string's ladder.
void obwork::weak_attackers() {
    weak_att = (ce.atari & a.atari_near_ko & att) | lad;
    for (int i = count[0] - 1; i >= 0; --i) {
        const b_gamt& t = *strs[0][i];
        if (t.string & SP) continue;
        const int r = t.repr;
        if (r >= 0 && r < W && has(e.node.cand_eval[r].ladder_hits, p)) weak_att &= ~t.string;
    }
}

// Rule 4.5: a defender string in atari that cannot run out from its liberty.
bool obwork::atari_capturable(const b_gamt& s) {
    const int l = low(s.libs);
    if (l < 0) return false;
    const mask N = e.geo.adj(l);
    // Extending joins a string of three liberties or more: it escapes.
    if (N & def & ~ce.lib2) return false;
    if (N & def & ce.atari & ~s.string) return true;
    mask J = N;
    for (int q : points(N & def & ~s.string)) J |= A(q);
    const mask E2 = J & emp & ~bit(l);
    const int n = cnt(E2);
    if (n <= 1) return true;
    if (n >= 3) return false;
    if (J & att & ce.atari) return false;
    auto strong = [&](int z) { return (e.geo.adj(z) & att & ~ce.lib2) || has(safe_pts, z); };
    auto dead_end = [&](int z) {
        const mask nz = e.geo.adj(z);
        if (nz & def & ~ce.atari) return false;
        return (nz & def & ce.atari) || cnt(nz & ((att & ce.atari) | emp) & ~bit(l)) <= 1;
    };
    const int x = low(E2), y = high(E2);
    return (strong(x) && dead_end(y)) || (strong(y) && dead_end(x));
}

// Rule 4.6: a defender string with two liberties that cannot get out.
bool obwork::two_lib_capturable(const b_gamt& s) {
    // Counter-threats: attacker strings next to s short of liberties.
    mask bad = 0, U = 0, seen = 0;
    for (int q : points_down{s.adjacent & att & ce.lib2}) {
        const b_gamt* t = rec(q);
        if (!t || (t->string & seen)) continue;
        seen |= t->string;
        const mask Lt = t->libs & ~cnnc;
        if (!Lt) continue;
        bad |= (t->libs & s.libs) ? (Lt & U) : Lt;
        U |= Lt;
    }
    if (bad) return false;
    mask Uk = 0;
    for (int u : points(U))
        if (e.geo.adj(u) & ~s.adjacent & emp) Uk |= bit(u);
    U = Uk;
    const mask L2 = s.libs & ~(v.tmask_fixed & glib);
    if (!L2) return true;
    int esc = 0;
    for (int l : points(L2)) {
        const mask nl = e.geo.adj(l);
        if (nl & U) return false;
        if (!has(safe_pts, l) && (s.libs & ~(nl | safe_pts | bit(l)))) return false;
        if (nl & def & ~s.string & ~ce.atari) return false;
        const mask Da = nl & att;
        if (Da & ce.atari) return false;
        const mask New = nl & emp & ~s.libs;
        if (!New) {
            if (!(nl & emp) && (!Da || (Da & ce.lib2))) ++esc;
            continue;
        }
        if ((New & ~safe_pts) || (Da & ce.lib2) || cnt(New) >= 2) return false;
        const int n = low(New);
        if (!has(v.tmask_open, n)) continue;
        const mask Mn = e.geo.adj(n);
        if ((Mn & safe_pts) || (Mn & def & ce.atari)) continue;
        if (Mn & att & ce.atari) return false;
        if (Mn & ~(att | bit(l))) ++esc;
    }
    return esc <= 1;
}

// 4. Capturable defender strings, and the strings in atari with their liberties.
// 5. The outputs of the string steps.
void obwork::capturable_defenders() {
    for (int i = count[1] - 1; i >= 0; --i) {
        const b_gamt& s = *strs[1][i];
        // 4.1 Big strings in atari.
        if (!(has(v.ladder_strings2, p) && (s.adjacent & SP)) && s.nstone >= 2 && (s.string & ce.atari))
            big_atari |= s.string;
        // 4.2 Liberties of the strings in atari.
        if (s.nlib == 1) {
            dup_atari_libs |= s.libs & atari_libs;
            atari_libs |= s.libs;
        } else if (s.nlib > 2) {
            continue;
        }
        // 4.3 Already caught by the move's ladder.
        if (s.string & lcap) continue;
        // 4.4 Every liberty excluded at this node.
        if (within(s.libs, v.node_excl) && s.libs) {
            capt_def |= s.string;
        } else if (s.nlib == 1) {
            // 4.5 Strings in atari.
            if (trial && has(s.adjacent, p)) continue;
            if (!(s.adjacent & weak_att) && within(s.string, v.ladder_strings) && atari_capturable(s))
                capt_def |= s.string;
        }
        // 4.6 Strings with two liberties.
        if ((s.string & capt_def) || s.nlib != 2) continue;
        if (s.adjacent & (ce.atari | weak_att)) continue;
        if (two_lib_capturable(s)) capt_def |= s.string;
    }
    caught_def = lcap | capt_def;
    ce.me_pts2 = caught_def;
    ce.ob_pts3 = capt_def & v.lib2;
}

// 6. Attacker strings hanging on a two-liberty stone (trial moves only).
void obwork::hanging_attackers() {
    if (!trial || (SP & weak_att) || has(v.shared_libs[0], p) || (e.geo.adj(p) & emp) || nLP != 2) return;
    const int la = low(LP), lb = high(LP);
    const mask AT = (ce.atari & att) | SP;
    const mask G = ce.eyes_att | cnnc;
    auto test = [&](const b_gamt& t, int x, int y) {
        if (has(G, x) || (e.geo.adj(y) & def & ce.atari)) return false;
        const mask Rt = (e.geo.adj(y) & ~(t.string | AT)) | (t.libs & ~LP);
        const mask Sa2 = Rt & att;
        if (!within(Sa2, ce.lib2)) return false;
        return cnt(Rt & emp) <= (Sa2 ? 0 : 1);
    };
    mask seen = 0;
    for (int q : points_down{(e.geo.adj(la) | e.geo.adj(lb)) & ce.lib2 & att & ~(weak_att | SP | ce.atari)}) {
        const b_gamt* t = rec(q);
        if (!t || (t->string & seen)) continue;
        seen |= t->string;
        if (t->adjacent & ce.atari) continue;
        if (test(*t, la, lb) || test(*t, lb, la)) {
            weak_att |= t->string;
            a.tried_cut |= B;
        }
    }
}

}  // namespace tsuctl
