// The answer tables GO, GP, GM and GG: searches with their slot rules,
// registrations under the last search, and the GG wide list.
#include "solver_staged/memo/answers.h"

#include <algorithm>
#include <type_traits>

#include "solver_staged/memo/pool.h"

namespace tsucr {

namespace {

constexpr pool_words kGoWords = {kGoRequests, kGoRecycled, false};
constexpr pool_words kGpWords = {kGpRequests, kGpRecycled, false};
constexpr pool_words kGmWords = {kGmRequests, kGmRecycled, false};
constexpr pool_words kGgWords = {kGgRequests, kGgRecycled, false};

// Slot bytes by table: GG marks an empty slot in its code, the others in their kind.
template <class Node>
std::uint8_t* slot_marks(Node& n) {
    if constexpr (std::is_same_v<Node, ggsave>) return n.code;
    else return n.kind;
}
// Stones of the current position.
const mask* current_stones(environment& e) {
    if (!e.stack.gamt_cur) prnerr(e, kCensusNoPosition);
    return e.stack.gamt_cur->stones;
}

// Remembers a search of a question table.
void remember(environment& e, void* node, void* parent, int slot, mask query, mask lo, mask hi) {
    e.memo.last = memo_search{node, parent, slot, query, lo, hi};
}

// First empty slot of n; Node::slots when every slot is used.
template <class Node>
int first_empty(Node& n) {
    const std::uint8_t* marks = slot_marks(n);
    for (int s = 0; s < Node::slots; ++s)
        if (marks[s] == kSlotEmpty) return s;
    return Node::slots;
}

// The node of the last search's keys, found again (recycling may have moved
// or reused nodes since the search), or a new node inserted for them; slot =
// its first empty slot (Node::slots when full). Null when no node can be had.
template <class Node>
Node* node_for_registration(environment& e, memo_table<Node>& t, const pool_words& w, int& slot) {
    const memo_search& last = e.memo.last;
    pool_policy p{e, w};
    const region::tree_found<Node> f = region::tree_find(t, last.key_lo, last.key_hi, p);
    if (f.node) {
        slot = first_empty(*f.node);
        return f.node;
    }
    Node* n = region::tree_take(t, f.parent, p);
    if (!n) return nullptr;
    *n = Node{};
    std::fill_n(slot_marks(*n), Node::slots, kSlotEmpty);
    n->key_lo = last.key_lo;
    n->key_hi = last.key_hi;
    region::tree_insert(t, f.parent, n, p);
    slot = 0;
    return n;
}

// The node and slot a registration of a stored answer writes (answer -2, the
// host's failure, is never stored): null when the answer is not stored, no
// node can be had, or every slot of the node is used (counted in full_word).
template <class Node>
Node* registration(environment& e, memo_table<Node>& t, const pool_words& w, int answer, int reg_word, int full_word,
                   int& slot) {
    if (answer == kNoEntry) return nullptr;
    ++stat(e.report.stats, reg_word);
    Node* n = node_for_registration(e, t, w, slot);
    if (n && slot >= Node::slots) {
        ++stat(e.report.stats, full_word);
        return nullptr;
    }
    return n;
}

// The byte an answer is stored as: the index, or 255 for -1.
std::uint8_t answer_byte(int answer) { return static_cast<std::uint8_t>(answer); }
bool is_no_answer(std::uint8_t b) { return (b & kNoAnswerBit) != 0; }

// Searches a question table for the query in the current position; remembers it.
template <class Node>
Node* search(environment& e, memo_table<Node>& t, const pool_words& w, mask query, mask lo, mask hi) {
    pool_policy p{e, w};
    const region::tree_found<Node> f = region::tree_find(t, lo, hi, p);
    remember(e, f.node, f.parent, f.node ? first_empty(*f.node) : Node::slots, query, lo, hi);
    return f.node;
}

}  // namespace

int GTGOinit(environment& e) {
    region::free_blocks(e.memo.go);
    return 1;
}

int GTGPinit(environment& e) {
    region::free_blocks(e.memo.gp);
    return 1;
}

int GTGMinit(environment& e) {
    region::free_blocks(e.memo.gm);
    return 1;
}

int GTGGinit(environment& e) {
    region::free_blocks(e.memo.gg);
    e.memo.wide = gg_wide_list{};
    return 1;
}

gosave* SrchGO(environment& e, mask query) {
    const mask* st = current_stones(e);
    return search(e, e.memo.go, kGoWords, query, query & st[0], query & st[1]);
}

void RegGO(environment& e, int answer, int kind) {
    int s = 0;
    gosave* n = registration(e, e.memo.go, kGoWords, answer, kGoRegistrations, kGoFull, s);
    if (!n) return;
    n->answer[s] = answer_byte(answer);
    n->kind[s] = static_cast<std::uint8_t>(kind);
    n->area[s] = e.memo.last.query;
}

int SrchGP(environment& e, mask query, mask extra, int kind, int mode, mask goal) {
    const mask* st = current_stones(e);
    gpsave* n = search(e, e.memo.gp, kGpWords, query, query & st[0], (query & st[1]) | extra);
    if (!n) return kNoEntry;
    // Slots of no answer may hold goal points of the marked group.
    const b_gamt* mk = string_on<mask>(e.stack.string_map[e.stack.gamt_count], st[0] | st[1], kMarked);
    const mask outside_goal = ~(goal | (mk ? mk->string : 0));
    const int m = kind & 7;
    int kept = kNoEntry;
    for (int s = 0; s < gpsave::slots && n->kind[s] != kSlotEmpty; ++s) {
        if ((n->kind[s] ^ kind) & 8) continue;
        const int k = n->kind[s] & 7;
        if (is_no_answer(n->answer[s])) {
            if (!within(query, n->area[s]) || (n->goal[s] & outside_goal) || !(k == 2 || k == m || m == 0)) continue;
            ++stat(e.report.stats, kGpAnswers);
            return -1;
        }
        if (!within(n->area[s], query) || !within(goal, n->goal[s]) || m < k) continue;
        const int a = n->answer[s];
        if (mode == kPass || a == mode || (mode == kEnd && a != kPass)) {
            ++stat(e.report.stats, kGpAnswers);
            return a;
        }
        if (a != kPass && kept == kNoEntry) kept = a;
    }
    ++stat(e.report.stats, kept == kNoEntry ? kGpNone : kGpAnswers);
    return kept;
}

void RegGP(environment& e, int answer, int kind, mask goal) {
    int s = 0;
    gpsave* n = registration(e, e.memo.gp, kGpWords, answer, kGpRegistrations, kGpFull, s);
    if (!n) return;
    n->answer[s] = answer_byte(answer);
    n->kind[s] = static_cast<std::uint8_t>(kind);
    n->area[s] = e.memo.last.query;
    n->goal[s] = goal;
}

int SrchGM(environment& e, mask query, int kind, mask key_lo, mask key_hi) {
    const mask* st = current_stones(e);
    gmsave* n = search(e, e.memo.gm, kGmWords, query, key_lo, key_hi);
    if (!n) return kNoEntry;
    // The string on the node's life point (none when there is no life point).
    const b_gamt* life =
        string_on<mask>(e.stack.string_map[e.stack.gamt_count], st[0] | st[1], e.line.cur_ply.life_point);
    const mask life_string = life ? life->string : 0;
    for (int s = 0; s < gmsave::slots && n->kind[s] != kSlotEmpty; ++s) {
        const int k = n->kind[s];
        // Slots of stages b (kinds up to 7) count for every query; stage q's only for their own kind.
        if (!has(life_string, n->point[s]) || (static_cast<std::int8_t>(k) > 7 && k != kind)) continue;
        const bool none = is_no_answer(n->answer[s]);
        int result = kNoEntry;
        if (kind == 6) {
            if (none && k == 6 && within(query, n->area[s])) result = -1;
            else if (!none && within(n->area[s], query)) result = (k == 1 || k == 5) ? kPass : n->answer[s];
        } else if (none) {
            if (within(query, n->area[s]) && (k == 6 || k == kind || (kind == 1 && (k == 2 || k == 5)))) result = -1;
        } else if (within(n->area[s], query) && (k == kind || (kind == 5 && k == 1))) {
            result = n->answer[s];
        }
        if (result == kNoEntry) continue;
        ++stat(e.report.stats, kGmAnswers);
        return result;
    }
    ++stat(e.report.stats, kGmNone);
    return kNoEntry;
}

void RegGM(environment& e, int answer, int kind) {
    int s = 0;
    gmsave* n = registration(e, e.memo.gm, kGmWords, answer, kGmRegistrations, kGmFull, s);
    if (!n) return;
    n->answer[s] = answer_byte(answer);
    n->kind[s] = static_cast<std::uint8_t>(kind);
    n->point[s] = static_cast<std::uint8_t>(e.line.cur_ply.life_point);
    n->area[s] = e.memo.last.query;
}

int SrchGG(environment& e, mask query, int level) {
    const mask* st = current_stones(e);
    ggsave* n = search(e, e.memo.gg, kGgWords, query, query & st[0], query & st[1]);
    if (!n) return kGgNotFound;
    for (int s = 0; s < ggsave::slots; ++s) {
        const std::uint8_t c = n->code[s];
        if (c == kSlotEmpty) {
            e.memo.last.slot = s;
            return kGgNotFound;
        }
        if (is_no_answer(c)) {
            if (!within(query, n->area[s]) || level < n->level[s]) continue;
            ++stat(e.report.stats, kGgAnswers);
            return -1;
        }
        if (!within(n->area[s], query) || n->level[s] < level) continue;
        ++stat(e.report.stats, kGgAnswers);
        return c >= kEnd ? -1 : c;
    }
    ++stat(e.report.stats, kGgFullNode);
    return kGgFull;
}

int SrchWGG(environment& e, int level) {
    const mask* st = current_stones(e);
    b_gamt* const* row = e.stack.string_map[e.stack.gamt_count];
    const mask stones = st[0] | st[1];
    mask seen[limits::wide_areas];
    int nseen = 0;
    for (int j = 0; j < e.memo.wide.count && j < limits::wide_areas; ++j) {
        const mask c = e.memo.wide.area[j];
        // The strings meeting the area, and the neighbours of their side-0 strings.
        mask S = 0, A = 0;
        for (int p : points(mask(c & stones))) {
            if (has(S, p)) continue;
            const b_gamt* r = string_on<mask>(row, stones, p);
            if (!r) continue;
            S |= r->string;
            if (has(st[0], p)) A |= r->adjacent;
        }
        if ((S & e.node.vald.marked) || (st[1] & ~S & A)) continue;
        const mask sa = S | A;
        if (std::find(seen, seen + nseen, sa) != seen + nseen) continue;
        seen[nseen++] = sa;
        const int r = SrchGG(e, c | e.stack.gamt_cur->empty | sa, level);
        if (r >= 0) return r;
    }
    return -1;
}

void RegGG(environment& e, int answer, int level, int depth_flag) {
    if (answer == kNoEntry) return;
    ++stat(e.report.stats, kGgRegistrations);
    const mask query = e.memo.last.query;
    int s = 0;
    ggsave* n = node_for_registration(e, e.memo.gg, kGgWords, s);
    if (n && s < ggsave::slots) {
        n->code[s] = answer_byte(answer);
        n->level[s] = static_cast<std::uint8_t>(level);
        n->area[s] = query;
    }
    if (answer < 0 || depth_flag == 0) return;
    // The wide list: the area with the smallest depth it was answered at.
    gg_wide_list& w = e.memo.wide;
    const int depth = depth_flag == 1 ? e.line.depth : limits::depth_limit;
    for (int j = 0; j < w.count; ++j) {
        if (w.area[j] != query) continue;
        if (depth_flag == 1) w.depth[j] = std::min(w.depth[j], depth);
        return;
    }
    w.area[w.next] = query;
    w.depth[w.next] = depth;
    w.next = (w.next + 1) % limits::wide_areas;
    w.count = std::min(w.count + 1, limits::wide_areas);
}

}  // namespace tsucr
