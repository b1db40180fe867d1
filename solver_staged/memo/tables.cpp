// Mode change and release of the five memo tables.
#include "solver_staged/memo/tables.h"

#include <type_traits>

#include "solver_staged/memo/pool.h"

namespace tsucr {

namespace {

constexpr std::uint8_t kPassMode = 0x20;
constexpr std::uint8_t kAttackerToMove = 0x40;
constexpr std::uint8_t kNoAnswerByte = 0xFF;

// Keeps the slots `keep` accepts, in order at the front; the rest become empty.
template <class Node, class Keep>
void compact(Node& n, Keep&& keep) {
    int to = 0;
    for (int s = 0; s < Node::slots; ++s) {
        if (!keep(n, s)) continue;
        if (to != s) {
            if constexpr (std::is_same_v<Node, ggsave>) {
                n.code[to] = n.code[s];
                n.level[to] = n.level[s];
            } else {
                n.answer[to] = n.answer[s];
                n.kind[to] = n.kind[s];
                n.point[to] = n.point[s];
            }
            n.area[to] = n.area[s];
        }
        ++to;
    }
    for (int s = to; s < Node::slots; ++s) {
        if constexpr (std::is_same_v<Node, ggsave>) n.code[s] = kSlotEmpty;
        else n.kind[s] = kSlotEmpty;
    }
}

template <class Node>
std::int64_t bytes(const memo_table<Node>& t) {
    return t.blocks * kBlockBytes<Node>;
}

}  // namespace

void GTADinit(memo_t& m, const line_t& line, int keep) {
    const bool defender_root = line.defender_to_move != 0;
    const std::uint8_t root_side = defender_root ? 0 : kAttackerToMove;

    // GK: bound slots of the other side to move go (all of them without keep).
    region::for_each_node(m.gk, [&](gksave& n) {
        for (int s = 0; s < gksave::slots; ++s)
            if (!keep || (!(n.kind[s] & kPassMode) && (n.kind[s] & kAttackerToMove) != root_side)) n.kind[s] = 0;
    });
    // GG: with keep and the defender to move, only the no answers go.
    const bool gg_keep = keep && defender_root;
    region::for_each_node(m.gg, [&](ggsave& n) {
        compact(n, [&](const ggsave& m, int s) {
            return gg_keep && m.code[s] != kSlotEmpty && m.code[s] != kNoAnswerByte;
        });
    });
    if (!gg_keep) m.wide = gg_wide_list{};
    // GM: the answers of kinds 1 and 2 stay; with keep and the defender to move
    // also every other stage-b answer that is not a no answer.
    const bool gm_more = keep && defender_root;
    region::for_each_node(m.gm, [&](gmsave& n) {
        compact(n, [&](const gmsave& m, int s) {
            const std::uint8_t k = m.kind[s];
            if (k == kSlotEmpty) return false;
            if (k == 1 || k == 2) return true;
            return gm_more && static_cast<std::int8_t>(k) <= 7 && m.answer[s] != kNoAnswerByte;
        });
    });
    // GO: every slot goes (stage o asks with the problem's mode word). GP
    // stays: stage p asks its questions with a mode word, switch and pass
    // flag of its own, so no answer of it depends on the mode.
    region::for_each_node(m.go, [](gosave& n) {
        for (auto& k : n.kind) k = kSlotEmpty;
    });
    m.memo_bytes = bytes(m.gk) + bytes(m.go) + bytes(m.gp) + bytes(m.gm) + bytes(m.gg);
}

void ptnbuffr(memo_t& m, line_t& line) {
    region::free_blocks(m.gk);
    region::free_blocks(m.go);
    region::free_blocks(m.gp);
    region::free_blocks(m.gm);
    region::free_blocks(m.gg);
    m.memo_bytes = 0;
    m.last = memo_search{};  // no pointer into a freed block is kept
    // Ply records keep no GK node of the freed blocks either.
    for (ply_record& p : line.plies) p.gk_node = nullptr;
    line.cur_ply.gk_node = nullptr;
}

}  // namespace tsucr
