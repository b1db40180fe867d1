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
const mask* current_stones(report_t& r, const movestack_t& s) {
    if (!s.gamt_cur) prnerr(r, kCensusNoPosition);
    return s.gamt_cur->stones;
}

// Remembers a search of a question table.
void remember(memo_t& m, void* node, void* parent, int slot, mask query, mask lo, mask hi) {
    m.last = memo_search{node, parent, slot, query, lo, hi};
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
Node* node_for_registration(memo_t& m, report_t& r, memo_table<Node>& t, const pool_words& w, int& slot) {
    const memo_search& last = m.last;
    pool_policy p{m, r, w};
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
Node* registration(memo_t& m, report_t& r, memo_table<Node>& t, const pool_words& w, int answer, int reg_word,
                   int full_word, int& slot) {
    if (answer == kNoEntry) return nullptr;
    ++stat(r.stats, reg_word);
    Node* n = node_for_registration(m, r, t, w, slot);
    if (n && slot >= Node::slots) {
        ++stat(r.stats, full_word);
        return nullptr;
    }
    return n;
}

// The byte an answer is stored as: the index, or 255 for -1.
std::uint8_t answer_byte(int answer) { return static_cast<std::uint8_t>(answer); }
bool is_no_answer(std::uint8_t b) { return (b & kNoAnswerBit) != 0; }

// Searches a question table for the query in the current position; remembers it.
template <class Node>
Node* search(memo_t& m, report_t& r, memo_table<Node>& t, const pool_words& w, mask query, mask lo, mask hi) {
    pool_policy p{m, r, w};
    const region::tree_found<Node> f = region::tree_find(t, lo, hi, p);
    remember(m, f.node, f.parent, f.node ? first_empty(*f.node) : Node::slots, query, lo, hi);
    return f.node;
}

}  // namespace

int GTGOinit(memo_t& m) {
    region::free_blocks(m.go);
    return 1;
}

int GTGPinit(memo_t& m) {
    region::free_blocks(m.gp);
    return 1;
}

int GTGMinit(memo_t& m) {
    region::free_blocks(m.gm);
    return 1;
}

int GTGGinit(memo_t& m) {
    region::free_blocks(m.gg);
    m.wide = gg_wide_list{};
    return 1;
}

gosave* SrchGO(memo_t& m, report_t& r, const movestack_t& s, mask query) {
    const mask* st = current_stones(r, s);
    return search(m, r, m.go, kGoWords, query, query & st[0], query & st[1]);
}

void RegGO(memo_t& m, report_t& r, int answer, int kind) {
    int s = 0;
    gosave* n = registration(m, r, m.go, kGoWords, answer, kGoRegistrations, kGoFull, s);
    if (!n) return;
    n->answer[s] = answer_byte(answer);
    n->kind[s] = static_cast<std::uint8_t>(kind);
    n->area[s] = m.last.query;
}

int SrchGP(memo_t& m, report_t& r, const movestack_t& stack, mask query, mask extra, int kind, int mode, mask goal) {
    const mask* st = current_stones(r, stack);
    gpsave* n = search(m, r, m.gp, kGpWords, query, query & st[0], (query & st[1]) | extra);
    if (!n) return kNoEntry;
    // Slots of no answer may hold goal points of the marked group.
    const b_gamt* mk = string_on<mask>(stack.string_map[stack.gamt_count], st[0] | st[1], kMarked);
    const mask outside_goal = ~(goal | (mk ? mk->string : 0));
    const int want = kind & 7;
    int kept = kNoEntry;
    for (int s = 0; s < gpsave::slots && n->kind[s] != kSlotEmpty; ++s) {
        if ((n->kind[s] ^ kind) & 8) continue;
        const int k = n->kind[s] & 7;
        if (is_no_answer(n->answer[s])) {
            if (!within(query, n->area[s]) || (n->goal[s] & outside_goal) || !(k == 2 || k == want || want == 0))
                continue;
            ++stat(r.stats, kGpAnswers);
            return -1;
        }
        if (!within(n->area[s], query) || !within(goal, n->goal[s]) || want < k) continue;
        const int a = n->answer[s];
        if (mode == kPass || a == mode || (mode == kEnd && a != kPass)) {
            ++stat(r.stats, kGpAnswers);
            return a;
        }
        if (a != kPass && kept == kNoEntry) kept = a;
    }
    ++stat(r.stats, kept == kNoEntry ? kGpNone : kGpAnswers);
    return kept;
}

void RegGP(memo_t& m, report_t& r, int answer, int kind, mask goal) {
    int s = 0;
    gpsave* n = registration(m, r, m.gp, kGpWords, answer, kGpRegistrations, kGpFull, s);
    if (!n) return;
    n->answer[s] = answer_byte(answer);
    n->kind[s] = static_cast<std::uint8_t>(kind);
    n->area[s] = m.last.query;
    n->goal[s] = goal;
}

int SrchGM(memo_t& m, report_t& r, const movestack_t& stack, const line_t& line, mask query, int kind, mask key_lo,
           mask key_hi) {
    const mask* st = current_stones(r, stack);
    gmsave* n = search(m, r, m.gm, kGmWords, query, key_lo, key_hi);
    if (!n) return kNoEntry;
    // The string on the node's life point (none when there is no life point).
    const b_gamt* life = string_on<mask>(stack.string_map[stack.gamt_count], st[0] | st[1], line.cur_ply.life_point);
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
        ++stat(r.stats, kGmAnswers);
        return result;
    }
    ++stat(r.stats, kGmNone);
    return kNoEntry;
}

void RegGM(memo_t& m, report_t& r, const line_t& line, int answer, int kind) {
    int s = 0;
    gmsave* n = registration(m, r, m.gm, kGmWords, answer, kGmRegistrations, kGmFull, s);
    if (!n) return;
    n->answer[s] = answer_byte(answer);
    n->kind[s] = static_cast<std::uint8_t>(kind);
    n->point[s] = static_cast<std::uint8_t>(line.cur_ply.life_point);
    n->area[s] = m.last.query;
}

int SrchGG(memo_t& m, report_t& r, const movestack_t& stack, mask query, int level) {
    const mask* st = current_stones(r, stack);
    ggsave* n = search(m, r, m.gg, kGgWords, query, query & st[0], query & st[1]);
    if (!n) return kGgNotFound;
    for (int s = 0; s < ggsave::slots; ++s) {
        const std::uint8_t c = n->code[s];
        if (c == kSlotEmpty) {
            m.last.slot = s;
            return kGgNotFound;
        }
        if (is_no_answer(c)) {
            if (!within(query, n->area[s]) || level < n->level[s]) continue;
            ++stat(r.stats, kGgAnswers);
            return -1;
        }
        if (!within(n->area[s], query) || n->level[s] < level) continue;
        ++stat(r.stats, kGgAnswers);
        return c >= kEnd ? -1 : c;
    }
    ++stat(r.stats, kGgFullNode);
    return kGgFull;
}

int SrchWGG(memo_t& m, report_t& r, const movestack_t& stack, const node_t& node, int level) {
    const mask* st = current_stones(r, stack);
    b_gamt* const* row = stack.string_map[stack.gamt_count];
    const mask stones = st[0] | st[1];
    mask seen[limits::wide_areas];
    int nseen = 0;
    for (int j = 0; j < m.wide.count && j < limits::wide_areas; ++j) {
        const mask c = m.wide.area[j];
        // The strings meeting the area, and the neighbours of their side-0 strings.
        mask S = 0, A = 0;
        for (int p : points(mask(c & stones))) {
            if (has(S, p)) continue;
            const b_gamt* g = string_on<mask>(row, stones, p);
            if (!g) continue;
            S |= g->string;
            if (has(st[0], p)) A |= g->adjacent;
        }
        if ((S & node.vald.marked) || (st[1] & ~S & A)) continue;
        const mask sa = S | A;
        if (std::find(seen, seen + nseen, sa) != seen + nseen) continue;
        seen[nseen++] = sa;
        const int a = SrchGG(m, r, stack, c | stack.gamt_cur->empty | sa, level);
        if (a >= 0) return a;
    }
    return -1;
}

void RegGG(memo_t& m, report_t& r, const line_t& line, int answer, int level, int depth_flag) {
    if (answer == kNoEntry) return;
    ++stat(r.stats, kGgRegistrations);
    const mask query = m.last.query;
    int s = 0;
    ggsave* n = node_for_registration(m, r, m.gg, kGgWords, s);
    if (n && s < ggsave::slots) {
        n->code[s] = answer_byte(answer);
        n->level[s] = static_cast<std::uint8_t>(level);
        n->area[s] = query;
    }
    if (answer < 0 || depth_flag == 0) return;
    // The wide list: the area with the smallest depth it was answered at.
    gg_wide_list& w = m.wide;
    const int depth = depth_flag == 1 ? line.depth : limits::depth_limit;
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
