// Staged solver nodes of test problems: a problem of ASCII rows (point_codes.h
// legend) loaded into a staged working object of its own, the region sets of
// its board points and the floods the eye-shape lookup is called with.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/object.h"
#include "solver_staged/search/load.h"
#include "tests/support/point_codes.h"

namespace vaktest {

// A problem board and the staged object it is loaded into.
struct staged_node {
    std::unique_ptr<code_board> cb;
    std::shared_ptr<tsucr::environment> obj;

    // The rows, to_move (1 the target's owner first, 2 the attacker) and the
    // edit, loaded into a new object of the board's side (BanDefine run); the
    // load status.
    int load(const std::vector<std::string>& rows, int to_move = 1, const std::function<void(code_board&)>& edit = {}) {
        cb = std::make_unique<code_board>(rows);
        cb->pa.to_move = to_move;
        if (edit) edit(*cb);
        obj = tsucr::make_environment(static_cast<unsigned>(cb->n));
        BanDefine(*obj, cb->n);
        return tsucr::tsumei(*obj, cb->rec())->status;
    }

    tsucr::environment& e() const { return *obj; }
    // Board point (r, c).
    int pt(int r, int c) const { return cb->at(r, c); }
    // Region index of board point (r, c): 64 off the region, 63 a kind-4 point.
    int idx(int r, int c) const { return obj->geo.region_index[pt(r, c)]; }
    // The region set of the listed points (points off the region add nothing).
    tsucr::mask cells(const std::vector<std::pair<int, int>>& l) const {
        tsucr::mask m = 0;
        for (const auto& [r, c] : l) m |= tsucr::bit(idx(r, c));
        return m;
    }
    // The region set of the points of an overlay (rows over the board) that carry ch.
    tsucr::mask marks(const std::vector<std::string>& overlay, char ch = '*') const {
        tsucr::mask m = 0;
        for (int r = 0; r < static_cast<int>(overlay.size()); ++r)
            for (int c = 0; c < static_cast<int>(overlay[r].size()); ++c)
                if (overlay[r][c] == ch) m |= tsucr::bit(idx(r, c));
        return m;
    }
};

// Exact copy of the staged move stack: level, top, live records and map rows.
struct staged_stack {
    int count;
    const tsucr::b_gamt* top;
    std::vector<unsigned char> records, rows;
    explicit staged_stack(const tsucr::environment& e) : count(e.stack.gamt_count), top(e.stack.gamt_cur) {
        const auto* rb = reinterpret_cast<const unsigned char*>(e.stack.gamt);
        records.assign(rb, rb + (e.stack.gamt_cur - e.stack.gamt + 1) * sizeof(tsucr::b_gamt));
        const auto* mb = reinterpret_cast<const unsigned char*>(e.stack.string_map);
        rows.assign(mb, mb + (e.stack.gamt_count + 1) * sizeof(e.stack.string_map[0]));
    }
    bool operator==(const staged_stack&) const = default;
};

// An area flooded as the lookup's callers flood it: from its lowest point.
inline tsucr::flood_t area_flood(const tsucr::environment& e, tsucr::mask area) {
    return tsucr::getpa(e.geo, area, tsucr::lowbit(area));
}

}  // namespace vaktest
