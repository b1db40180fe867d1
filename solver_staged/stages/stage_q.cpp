// Stage q: area records next to the living string, their questions and the
// decision over their answers.
#include "solver_staged/stages/stage_q.h"

#include "solver_staged/memo/answers.h"
#include "solver_staged/reading/shape.h"
#include "solver_staged/stages/attacker_common.h"

namespace tsucr {

namespace {

// Splits the region around the life string into area records, asks up to four kinds of question
// about each, and turns the answers into a reply. tlqchk() builds the records through
// q_check::run() and sets stage_state to 3 if there is something to ask. tlqexe() then takes the
// record at stage_b_first and the kind in stage_cursor, and uses a stored answer or poses the
// question. tlqtrans() enters an answer, advances those two cursors, and after the last record
// calls decide() and final_check(). The record list and the cursors in the environment are the
// state they share, so the check must run first.
constexpr int W = limits::W;

// Working sets of the check.
struct q_check {
    environment& e;
    const geometry_t& g;
    const vald_t& v;
    // rec and count refer to the environment's own list, so records built here are what tlqexe()
    // and tlqtrans() later read, and a failed run can leave partial ones behind.
    stage_b_rec* rec;
    int& count;
    mask st0 = 0, st1 = 0;
    mask life = 0;        // the life string
    mask pseudo = 0;      // the pseudo-string's stones
    mask pseudo_adj = 0;  // its neighbours
    mask listed = 0;      // stones of the listed defender strings
    mask Y = 0;           // parts set aside
    mask G = 0;           // candidate points

    explicit q_check(environment& en)
        : e(en), g(en.geo), v(en.node.vald), rec(en.stages.stage_b_list), count(en.stage.stage_b_count) {}

    // Listed strings meeting m: their stones.
    mask listed_meeting(mask m) const {
        mask r = 0;
        for (int p : points(mask(m & listed)))
            if (!has(r, p)) r |= node_stones(e, p);
        return r & listed;
    }
    mask libs_of(int p) const {
        const b_gamt* s = node_string(e, p);
        return s ? s->libs : 0;
    }
    mask adj_of_string(int p) const {
        const b_gamt* s = node_string(e, p);
        return s ? s->adjacent : 0;
    }
    void merge_into(stage_b_rec& to, stage_b_rec& from) const {
        to.area |= from.area;
        to.adjacent |= from.adjacent;
        to.diagonal |= from.diagonal;
        to.stones |= from.stones;
        to.string_adj |= from.string_adj;
        to.count += from.count;
        // A count of -1 marks the record as absorbed. Loops over the list must skip it until
        // reduce() closes the gaps.
        from.count = -1;
    }
    // 3 means the record also touches region points outside the listed strings, 2 that listed
    // strings are its only neighbours in the region.
    int open_code(const stage_b_rec& r) const { return (r.adjacent & g.region_mask & ~listed) ? 3 : 2; }

    bool run();
    bool candidates();
    bool areas();
    bool merge_small();
    void reduce();
    bool keep();
    bool links();
};

// Step 3: excluded set and candidate points G.
bool q_check::candidates() {
    mask Nl = 0;
    for (int p : points(life)) Nl |= e.geo.adj(p);
    Nl &= g.region_mask & ~life;
    mask N2 = Nl;
    for (int p : points(Nl)) N2 |= e.geo.adj(p);
    // Points within two steps of the life string are excluded unless they are marked or hold a
    // defender stone.
    mask X = life | (N2 & g.region_mask & ~v.marked & ~st1);
    for (int p : points(mask(Nl & st0 & ~v.marked))) {
        const b_gamt* s = node_string(e, p);
        if (s) X |= s->string | s->adjacent;
    }
    G = (v.enc_link_pts | v.open_area | v.enc_cuts | (st0 & ~v.marked)) & g.region_mask & ~X;
    for (mask m = G; m;) {
        const int p = high(m);
        m &= ~bit(p);
        // m is a copy of G, and dropping a string below removes all its stones at once, so a stone
        // still in m may already have left G.
        if (!has(G, p)) continue;
        if (!has(st0, p)) {
            if ((e.geo.adj(p) & v.marked_libs) && !(nb8(e, p) & st1)) G &= ~bit(p);
            continue;
        }
        const b_gamt* s = node_string(e, p);
        if (!s || !(s->libs & v.marked_libs)) continue;
        // An attacker string with a liberty in marked_libs is dropped whole if no defender stone
        // is adjacent to it or in its ring2, or if it has at most two stones and meets enc_links.
        if (!((s->adjacent | s->ring2) & st1) || (s->nstone <= 2 && (s->string & v.enc_links))) G &= ~s->string;
    }
    return true;
}

// Step 5: the parts of the region outside the listed strings become records.
bool q_check::areas() {
    for (mask rest = g.region_mask & ~listed & ~pseudo; rest && count < W;) {
        const flood_t f = getpa(e.geo, rest, lowbit(rest));
        rest &= ~f.set;
        const mask P = f.set;
        const mask next = f.adj & listed;
        // A part that touches no listed string gets no record and is not added to Y either.
        if (!next) continue;
        const mask strings = listed_meeting(next);
        const mask outer = next & ~life;
        const bool one_string = strings && (strings == node_stones(e, low(strings)));
        // A part is set aside in Y when it lies wholly beside the pseudo-string and meets just one
        // listed string, or when it has no open area and either touches no listed string but the
        // life string or has its ring2 within the pseudo-string and life string. reduce() and
        // keep() still count Y as covered ground.
        if ((within(P, pseudo_adj) && one_string) ||
            (!(P & v.open_area) && (!outer || within(f.ring2, pseudo | life)))) {
            Y |= P;
            continue;
        }
        stage_b_rec& r = rec[count++];
        r = stage_b_rec{};
        // count holds the open and link points here, not the size of the area; keep() later
        // replaces it with the full size.
        r.count = cnt(mask(P & (v.open_area | v.enc_link_pts)));
        r.answer = -1;
        r.area = P;
        r.adjacent = f.adj;
        r.diagonal = f.ring2;
        r.stones = strings;
        for (int p : points(strings)) r.string_adj |= adj_of_string(p);
        if (within(P, pseudo_adj)) r.code = 0;
        else if (r.count == 0) r.code = 1;
        else r.code = open_code(r);
    }
    return count > 0;
}

// Steps 6 and 7: small records join a partner; open records take in their neighbours.
bool q_check::merge_small() {
    for (int i = 0; i < count; ++i) {
        stage_b_rec& r = rec[i];
        if (r.count < 0 || r.code > 1) continue;
        // The mask is rebuilt for each record because an earlier merge may have enlarged an open
        // record's area.
        mask open_areas = 0;
        for (int j = 0; j < count; ++j)
            if (rec[j].count >= 0 && rec[j].code >= 2) open_areas |= rec[j].area;
        int first = -1, by_touch = -1, by_stones = -1;
        for (int j = 0; j < count; ++j) {
            const stage_b_rec& q = rec[j];
            if (j == i || q.count < 0) continue;
            // A partner must share a listed string other than the life string, since sharing the
            // life string alone does not tie two areas together here.
            if (!(q.stones & r.stones & ~life)) continue;
            const bool shares_stone = (q.adjacent & r.adjacent & listed & ~life) != 0;
            const bool touches = (q.area & r.diagonal & open_areas & v.touch[1]) != 0;
            if (!shares_stone && !touches) continue;
            if (first < 0) first = j;
            if (q.area & r.diagonal & open_areas & ~pseudo_adj & v.touch[1]) by_touch = j;
            if (q.adjacent & r.diagonal & listed) by_stones = j;
        }
        // One small record without a partner ends the whole check.
        if (first < 0) return false;
        // A diagonal touch with an open area is preferred, then shared stones on the diagonal,
        // then the first partner found.
        const int j = by_touch >= 0 ? by_touch : by_stones >= 0 ? by_stones : first;
        merge_into(rec[j], r);
    }
    // By now each small record has been merged onward or has ended the check, so a live code below
    // 2 is reported as an error.
    for (int i = 0; i < count; ++i)
        if (rec[i].count >= 0 && rec[i].code < 2) prnerr(e, kStageQOpenCode);
    for (int i = 0; i < count; ++i) {
        stage_b_rec& r = rec[i];
        if (r.count < 0) continue;
        for (int j = 0; j < count; ++j) {
            if (j == i || rec[j].count < 0) continue;
            mask code2 = 0;
            for (int k = 0; k < count; ++k)
                if (rec[k].count >= 0 && rec[k].code == 2) code2 |= rec[k].area;
            // The touching point must lie in an area of code 2. Codes and areas change as records
            // merge, which is why code2 is rebuilt for each j.
            if ((rec[j].stones & r.stones) && (rec[j].diagonal & r.area & code2)) merge_into(r, rec[j]);
        }
        r.code = open_code(r);
    }
    return true;
}

// Step 8: strings enclosed by one record join it; the weakest record joins a partner.
void q_check::reduce() {
    // A round that does not return merges one record away, so W rounds are enough to bring the
    // list below three.
    for (int round = 0; round < W; ++round) {
        for (mask m = listed & ~life; m;) {
            const int p = low(m);
            const b_gamt* s = node_string(e, p);
            if (!s) break;
            m &= ~s->string;
            for (int i = 0; i < count; ++i) {
                stage_b_rec& r = rec[i];
                // A string whose region neighbours all lie in this record, the pseudo-string or Y
                // is enclosed. Its stones and liberties become area, and it stops being a listed
                // string.
                if (r.count < 0 || !within(s->adjacent & g.region_mask, r.area | pseudo | Y)) continue;
                r.area |= s->string | s->libs;
                r.adjacent &= ~s->string;
                r.stones &= ~s->string;
                listed &= ~s->string;
                break;
            }
        }
        int n = 0;
        for (int i = 0; i < count; ++i)
            if (rec[i].count >= 0) rec[n++] = rec[i];
        // Closing the gaps renumbers the records, so no index from before this point may be used
        // after it.
        count = n;
        if (count < 3) return;
        int b = 0, best = W + 1;
        for (int i = 0; i < count; ++i) {
            const stage_b_rec& r = rec[i];
            const bool open = (r.area & ~v.outside_eyes) && (r.area & v.open_area) && !(r.adjacent & st1 & ~life);
            // An open record with no defender neighbour besides the life string ranks 64, so
            // smaller records merge first. Ranks 5, 2 and 64 pick the second record.
            const int rank = open ? 64 : r.count;
            if (rank < best) best = rank, b = i;
        }
        stage_b_rec& B = rec[b];
        const bool b_life = (B.stones & life) != 0;
        int differ = -1, agree = -1;
        for (int j = 0; j < count; ++j) {
            const stage_b_rec& q = rec[j];
            if (j == b || !(q.area & B.adjacent & listed)) continue;
            // A partner that differs from B in touching the life string comes first, because the
            // merged record then touches it and links() rejects records that do not. Otherwise the
            // smallest suitable partner is taken.
            if (((q.stones & life) != 0) != b_life) differ = j;
            else if ((q.string_adj & B.area) && (agree < 0 || q.count < rec[agree].count)) agree = j;
        }
        const int j = differ >= 0 ? differ : agree;
        if (j < 0) return;
        merge_into(rec[j], B);
    }
}

// Step 9: what is kept, and whether anything is worth asking.
bool q_check::keep() {
    if (!(life & listed)) return false;
    if (count == 0) return false;
    // A single record that accounts for the entire region leaves nothing outside it, so no
    // question is worth asking.
    if (count <= 1 && within(g.region_mask, rec[0].area | rec[0].stones | rec[0].string_adj | Y)) return false;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        stage_b_rec r = rec[i];
        if (!(r.area & v.open_area)) continue;
        const mask gp = r.area & G;
        if (gp) {
            const int lo = low(gp);
            // At most two candidate points may lie in one record, and two must be neighbours.
            // Three points, or two apart, end the check.
            if (cnt(gp) > 2 || (gp & ~bit(lo) & ~e.geo.adj(lo))) return false;
        }
        r.count = cnt(r.area);
        // From here on code collects one bit for each answered kind of question, so the 2 or 3
        // from the area step has to be cleared.
        r.code = 0;
        rec[n++] = r;
    }
    count = n;
    return count > 0;
}

// Step 10: the link points each record adds to its question.
bool q_check::links() {
    for (int i = 0; i < count; ++i) {
        stage_b_rec& r = rec[i];
        if (!(r.stones & life)) return false;
        const mask H = r.adjacent & listed;
        mask Lk = 0;
        for (int p : points(g.region_mask))
            if (cnt(mask(e.geo.adj(p) & H)) >= 2) Lk |= bit(p);
        mask collected = 0;
        for (mask m = r.area & Lk; m;) {
            const int x = high(m);
            m &= ~bit(x);
            const mask nbl = e.geo.adj(x) & listed;
            // True when the listed neighbours of x belong to more than one string; node_stones()
            // gives the whole string of the lowest one for comparison.
            const bool two = nbl && !within(nbl, node_stones(e, low(nbl)));
            if (two) {
                const mask near = nb8(e, x) & listed & ~r.area & ~pseudo;
                // The listed stones around x must form one connected group; if they fall apart,
                // the check is given up.
                if (near && getpa(e.geo, near, lowbit(near)).set != near) return false;
            } else {
                collected |= e.geo.diag(x) & ~pseudo;
            }
        }
        // The diagonal set from the flood is replaced by link points outside the area, which
        // tlqexe() adds to the question and its goal.
        r.diagonal = collected & Lk & g.region_mask & ~r.area & ~r.adjacent;
    }
    return true;
}

bool q_check::run() {
    const b_gamt* top = e.stack.gamt_cur;
    st0 = top->stones[0] & g.region_mask;
    st1 = top->stones[1] & g.region_mask;
    const b_gamt* ls = node_string(e, e.line.cur_ply.life_point);
    if (!ls || !has(st1, e.line.cur_ply.life_point)) return false;  // no life string: nothing to ask
    // The life string needs two liberties and contact with the open area, and no class3 point may
    // be empty.
    if ((v.empty & g.class3_pts) || ls->nlib < 2 || !(ls->adjacent & v.open_area)) return false;
    life = ls->string;
    if (const b_gamt* ps = pseudo_string(e)) {
        pseudo = ps->string;
        pseudo_adj = ps->adjacent;
    }
    candidates();
    for (int p : points(v.side_reps[1])) {
        const b_gamt* s = node_string(e, p);
        // Strings in atari, strings wholly on the edge and strings away from the open area are not
        // listed. The life string gets no exception, which is why keep() tests for it.
        if (!s || (s->string & v.atari) || !(s->string & ~g.edge_pts) || !(s->adjacent & v.open_area)) continue;
        listed |= s->string;
    }
    listed &= g.region_mask;
    count = 0;
    if (!areas() || !merge_small()) return false;
    reduce();
    return keep() && links();
}

// The final check of a decision: the room left outside the flood from the
// pseudo-string must be one small area of a dead shape.
bool final_check(environment& e) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const mask st0 = e.stack.gamt_cur->stones[0] & g.region_mask;
    const mask st1 = e.stack.gamt_cur->stones[1] & g.region_mask;
    mask big = 0, wall = v.enc_wall;
    for (int p : points(mask(e.stage.stage_q_stones & st1))) {
        const b_gamt* s = node_string(e, p);
        if (!s || s->nstone < 3 || has(big, p)) continue;
        big |= s->string;
        wall |= s->adjacent & g.region_mask;
    }
    mask near = 0;
    for (int p : points(wall)) near |= e.geo.adj(p);
    // An attacker stone on or beside the wall brings in its whole string, so the flood can run
    // along it.
    for (int p : points(mask((wall | near) & st0))) wall |= node_stones(e, p) & g.region_mask;
    const b_gamt* ps = pseudo_string(e);
    // The pseudo-string's own region stones start the flood, else its neighbours in the wall.
    const mask seed = ps ? (ps->string & g.region_mask) | (ps->adjacent & (big | wall)) : 0;
    // Without a pseudo-string there is no seed; the flood stays empty and removes nothing from the
    // rest.
    flood_t fl{};
    if (seed) fl = getpa(e.geo, big | wall | seed, seed);
    const mask edge_diag = fl.ring2 & g.edge_pts;
    const mask rest = g.region_mask & ~st1 & ~fl.set & ~((v.enc_area | fl.adj | edge_diag | fl.set) & ~st1);
    // Two points or fewer pass at once. Larger room must be a single connected area before its
    // shape is judged.
    if (cnt(rest) <= 2) return true;
    const flood_t part = getpa(e.geo, rest, lowbit(rest));
    if (part.set != rest) return false;
    // Bits 6 and 7 of the shape result must read 2: 0x80 passes, while 0x40 and 0xC0 do not.
    return ((pfchk(e, e.geo, e.problem, e.stack, e.node, 1, kCurrent, part) >> 6) & 3) == 2;
}

// The decision over the records' codes.
int decide(environment& e) {
    const int n = e.stage.stage_b_count;
    const stage_b_rec* rec = e.stages.stage_b_list;
    int open[3], k = 0;
    for (int i = 0; i < n && i < W; ++i)
        if (rec[i].code != 15) {
            if (k == 3) return -1;
            open[k++] = i;
        }
    // Kinds are answered in order 0, 1, 2, 3, so an open record's bits fill from the bottom: 0, 1,
    // 3 or 7.
    auto valid = [](int c) { return c == 0 || c == 1 || c == 3 || c == 7; };
    auto answer = [&](int i) { return rec[i].answer >= 0 ? rec[i].answer : -1; };
    if (k == 0) return kPass;
    if (k == 3) return -1;
    const int c0 = rec[open[0]].code;
    if (!valid(c0)) prnerr(e, kStageQCodePair);
    // With one open record, code 0 gives no decision, code 1 gives its stored answer, and 3 or 7
    // gives a pass.
    if (k == 1) return c0 == 0 ? -1 : c0 == 1 ? answer(open[0]) : kPass;
    const int c1 = rec[open[1]].code;
    if (!valid(c1)) prnerr(e, kStageQCodePair);
    // For a pair with codes 3 and 7 the answer comes from the record with 7; for two records with
    // 7, from the first.
    if (c0 == 3 && c1 == 7) return answer(open[1]);
    if (c0 == 7 && (c1 == 3 || c1 == 7)) return answer(open[0]);
    return -1;
}

}  // namespace

void tlqchk(environment& e) {
    ply_record& P = e.line.cur_ply;
    // State 4 and a zero count are set first, so leaving early makes the stage one with nothing to
    // ask.
    P.stage_state = 4;
    e.stage.stage_b_count = 0;
    e.stage.stage_cursor = 0;
    e.stage.stage_b_base = 0;
    if (!(e.problem.pa.rule_bits & TSU_RULE_Q)) return;
    q_check c(e);
    if (!c.run()) {
        e.stage.stage_b_count = 0;
        return;
    }
    e.stage.stage_q_stones = c.listed;
    e.stage.stage_b_wall = c.pseudo;
    e.stage.stage_q_wall_adj = c.pseudo_adj;
    e.stage.stage_b_first = 0;
    P.stage_state = 3;
}

int tlqtrans(environment& e, int kind, int answer) {
    stage_block_t& s = e.stage;
    const int i = s.stage_b_first;
    if (i >= 0 && i < s.stage_b_count && i < W && answer >= 0) {
        stage_b_rec& r = e.stages.stage_b_list[i];
        r.answer = answer;
        // Kinds 0, 1 and 2 add 1, 2 and 4, so a record answered three times holds 7, and kind 3
        // completes it to 15.
        r.code |= 1 << (kind & 3);
        if (kind < 3) {
            s.stage_cursor = kind + 1;
            return -1;
        }
    }
    // A negative answer, or the end of kind 3, closes this record, and the next one starts again
    // at kind 0.
    s.stage_cursor = 0;
    s.stage_b_first = i + 1;
    if (s.stage_b_first < s.stage_b_count) return -1;
    // A cursor of -1 tells tlqexe() that the records are used up. The return value cannot, since
    // -1 stands both for more to ask and for no decision.
    s.stage_cursor = -1;
    const int d = decide(e);
    if (d < 0) return -1;
    ply_record& P = e.line.cur_ply;
    P.q_reply = d;
    if (!final_check(e)) return -1;
    P.node_state = 2;
    e.line.move_seq[e.line.depth] = d == kPass ? -1 : e.geo.region_points[d];
    return d;
}

int tlqexe(environment& e) {
    ply_record& P = e.line.cur_ply;
    stage_block_t& s = e.stage;
    attacker_stage_t& as = e.astage;
    const geometry_t& g = e.geo;
    vald_t& v = e.node.vald;
    P.stage_state = 4;
    const int k = s.stage_cursor;
    const int i = s.stage_b_first;
    if (k < 0 || k > 3 || i < 0 || i >= s.stage_b_count || i >= W) {
        s.stage_b_count = 0;
        s.stage_cursor = -1;
        return 1;
    }
    v.ladder_flag = 1;
    // Kinds 0 and 1 share one board, and 2 and 3 share another with a wider goal, so the board is
    // rebuilt at each even kind.
    if (k == 0 || k == 2) as.stage_q_board_ready = 0;
    const stage_b_rec& r = e.stages.stage_b_list[i];
    const mask st0 = e.stack.gamt_cur->stones[0] & g.region_mask;
    const mask st1 = e.stack.gamt_cur->stones[1] & g.region_mask;
    const mask wall = s.stage_b_wall;
    mask f = ((r.area | r.diagonal) & g.region_mask) | (r.adjacent & ~wall & g.region_mask);
    mask goal = r.diagonal | (f & r.stones);

    const int a = SrchGM(e.memo, e.report, e.stack, e.line, f, k + 8, f & st0, f & (goal | st1));
    if (a != kNoEntry) {
        as.stage_q_board_ready = 0;
        tlqtrans(e, k, a);
        // A stored answer poses no question: 0 asks to be called again for the next kind or
        // record, 1 means the records are finished.
        return s.stage_cursor < 0 ? 1 : 0;
    }
    if (cnt(mask(v.tmask_open & ~v.tgroup & ~f & ~wall)) <= 4) return 1;

    ::tsume_rq& rq = e.question.rq;
    if (!as.stage_q_board_ready) {
        as.stage_q_board_ready = 1;
        const mask h = g.region_mask & ~f & ~wall;
        mask grow = 0;
        for (int p : points(goal)) grow |= e.geo.adj(p);
        mask Gg = h & grow;
        int D = -1;
        if (k >= 2) {
            if (!Gg) return 1;
            int best = 0;
            const mask room = goal | h;
            for (int x : points(h)) {
                if (!within(e.geo.adj(x), room)) continue;
                if (has(g.edge_pts, x) && !within(e.geo.diag(x), room)) continue;
                const int J = cnt(mask(e.geo.diag(x) & room));
                if (!(J > 2 || (J == 2 && has(g.edge_pts, x)) || (J >= 1 && has(g.corner_pts, x)))) continue;
                const int c = cnt(mask(nb8(e, x) & g.edge_pts));
                // A point has at most eight neighbours, so one merely beside Gg scores at most 9
                // and cannot beat a point in Gg, which scores at least 16.
                const int score = has(Gg, x) ? 16 + c : (e.geo.adj(x) & Gg) ? 1 + c : 0;
                if (score > best) best = score, D = x;
            }
            if (D < 0) return 1;
            // The points around the chosen D join the goal, and Gg must grow with them so that the
            // board gets a border around the wider goal.
            const mask add = nb8(e, D) & h;
            goal |= add;
            for (int p : points(add)) Gg |= e.geo.adj(p);
        }
        const mask Rg = Gg & ~f & ~goal & ~wall & g.region_mask;
        // O needs the wall points that were outside the question before it is enlarged, so the old
        // set is saved first.
        const mask f_old = f;
        f |= goal | Rg;
        const mask O = (wall & ~f_old) | (g.region_mask & ~f);
        // C1 takes border points outside the record's area that have no neighbour in O. They are
        // set on the board as goal stones instead of being listed as excluded.
        mask C1 = 0;
        for (int x : points(mask(Rg & ~r.area & ~bit(D))))
            if (!(e.geo.adj(x) & O)) C1 |= bit(x);
        const mask excluded = Rg & ~C1;
        if (cnt(mask(Rg & ~r.area & ~C1)) <= 2) return 1;
        if (const mask Or = O & g.region_mask) {
            const mask start = Or & (wall | s.stage_q_wall_adj);
            // What lies outside the question must hang together as one piece reached from the
            // wall; an isolated pocket ends the question.
            if (!start || getpa(e.geo, Or, start).set != Or) return 1;
        }
        goal |= r.area & st1;

        std::int32_t* b = e.question.question_board;
        for (int p = 0; p < e.bpoints; ++p) b[p] = -1;
        for (int p : points(f)) {
            int code = -1;
            // The goal test comes first, so a goal point is set as 1 whatever stands on it now.
            // Points of f that match no case stay at -1.
            if (has(goal | C1, p)) code = 1;
            else if (has(r.area & st0, p)) code = 2;
            else if (has(Rg, p) || has(r.area & ~st0 & ~st1, p)) code = 0;
            if (code >= 0) b[g.region_points[p]] = code;
        }
        frame_question_board(e);
        const mask tg = r.stones & r.adjacent & (goal | C1);
        if (!tg) return 1;
        rq.target_point = g.region_points[low(tg)];
        rq.sg_count = 0;
        list_excluded(e, excluded, true);
        rq.col_shift = rq.row_shift = 0;
        rq.yosekou = e.problem.pa.yosekou;
    }
    // These fields are set outside the board block because kinds 1 and 3 can reuse the board of
    // the kind before, with the other side to move.
    rq.to_move = (k & 1) ? 1 : 2;
    rq.extra_flags = k & 1;
    rq.sekiiki = e.problem.pa.sekiiki;
    rq.stage_code = 12;
    rq.focus_point = -1;
    pose_question(e);
    // State 3 replaces the 4 set on entry only once a question has really been posed.
    P.stage_state = 3;
    return 1;
}

}  // namespace tsucr
