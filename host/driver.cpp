// Candidate state table, progress figure and examined list of the solve driver.
#include "host/driver.h"

#include <algorithm>
#include <iterator>

namespace vak {

// Tracks the state of candidate moves per search ply in a table the caller owns, and turns what a
// solve run found into JSON answer lines. table_init has to run first, since the column maps it
// fills decide which cells the later steps touch. Each reported step then rewrites one row, and a
// return to a shallower depth clears the rows below it. Row 0 outlives those returns, because the
// progress figure and the status of examined moves both draw on it. The answer lines depend only
// on the win record and the status.
void table_init(cand_table& t, const ::tsume_rs& loaded, int width, int regionLimit, int nn) {
    t.width = width;
    t.nn = nn;
    std::fill(std::begin(t.index_map), std::end(t.index_map), -1);
    std::fill(std::begin(t.point_table), std::end(t.point_table), -1);
    for (auto& row : t.cell) std::fill(std::begin(row), std::end(row), kCellNoPoint);
    // Region columns end before 63, which stays reserved for the pass.
    const int limit = std::min({regionLimit, width, kPassColumn});
    for (int i = 0; loaded.region_points && i < limit; ++i) {
        const int p = loaded.region_points[i];
        // A skipped entry leaves its column unmapped instead of shifting the later ones, so column
        // and region index stay equal.
        if (p < 0 || p >= nn || p >= kPointTable) continue;
        t.point_table[i] = p;
        t.index_map[p] = i;
    }
    t.point_table[kPassColumn] = nn;
}

int table_column(const cand_table& t, int move) {
    if (move < 0 || move == t.nn) return kPassColumn;
    if (move < t.nn && move < kPointTable) return t.index_map[move];
    return -1;
}

void table_forget(cand_table& t, int d, int prev) {
    // Row r holds depth r+1: a return from depth 5 to 2 clears rows 2 to 4, which are depths 3 to
    // 5.
    const int last = std::min(prev - 1, kTableSize - 1);
    for (int r = std::max(d, 1); r <= last; ++r) std::fill(std::begin(t.cell[r]), std::end(t.cell[r]), kCellNoPoint);
}

void table_update(cand_table& t, int d, int move, std::uint64_t open_lo, std::uint64_t open_hi) {
    if (d < 1 || d > kTableSize) return;
    std::uint8_t* row = t.cell[d - 1];
    const int col = table_column(t, move);
    // The halves are joined by OR, so open_lo must carry nothing above bit 31.
    const std::uint64_t open = (open_hi << 32) | open_lo;
    for (int c = 0; c < kTableSize; ++c) {
        if (t.point_table[c] < 0) {
            row[c] = kCellNoPoint;
            continue;
        }
        // The pass is bit width-1 of the open mask.
        const int b = c == kPassColumn ? t.width - 1 : c;
        const bool is_open = (open >> b) & 1U;
        if (c == col) row[c] = kCellSearching;
        else if (row[c] == kCellSearching) row[c] = kCellSearched;
        else if (is_open) row[c] = row[c] == kCellSearched || row[c] == kCellWinning ? row[c] : std::uint8_t{kCellOpen};
        else row[c] = kCellIdle;
    }
}

void table_win(cand_table& t, int move) {
    const int col = table_column(t, move);
    if (col >= 0) t.cell[0][col] = kCellWinning;
}

void table_clear_root(cand_table& t) { std::fill(std::begin(t.cell[0]), std::end(t.cell[0]), kCellNoPoint); }

int progress_figure(const cand_table& t) {
    auto count = [&](int r, int lo, int hi) {
        int n = 0;
        for (const std::uint8_t s : t.cell[r]) n += s >= lo && s <= hi;
        return n;
    };
    const long t0 = count(0, kCellOpen, kCellWinning);
    if (t0 == 0) return 0;
    const long d0 = count(0, kCellSearched, kCellWinning);
    const long t1 = count(1, kCellOpen, kCellWinning);
    const long d1 = count(1, kCellSearched, kCellWinning) + count(2, kCellSearched, kCellWinning);
    // With t0=4, d0=1, t1=3 and d1=1 this gives 100*5/19 = 26. Finished cells of row 2 raise d1
    // but not the divisor, and a fully searched root alone reaches 100, hence the cap.
    return static_cast<int>(std::min(99L, 100 * (d0 * t0 + d1) / (t0 * t0 + t1)));
}

void examined_add(examined_list& x, int move) {
    if (x.count < kTableSize) x.move[x.count++] = move;
}

const char* examined_status(const cand_table& t, int move) {
    const int col = table_column(t, move);
    // A move without a column reads as no point, which avoids indexing with -1.
    switch (col >= 0 ? t.cell[0][col] : std::uint8_t{kCellNoPoint}) {
    case kCellSearching: return "processing";
    case kCellSearched: return "lose";
    case kCellWinning: return "win";
    default: return "unknown";
    }
}

nlohmann::json win_positions(const win_record& w) {
    nlohmann::json list = nlohmann::json::array();
    for (const int p : w.wins) list.push_back(p);
    if (w.pass_win) list.push_back(-1);
    return list;
}

bool search_failed(int status) {
    return status >= TSU_REFUSED && status != TSU_NOT_FOUND && status != TSU_NOT_FOUND_SPECIAL &&
           status != TSU_GOAL_CAPTURED;
}

int hantei(const win_record& w) {
    if (w.stage != 0) return 2;
    return w.owner_first ? 0 : 1;
}

nlohmann::json final_line(const win_record& w, int status) {
    // Wins are tested before the status, so a search that failed early still reports them.
    if (w.pass_win || !w.wins.empty()) {
        nlohmann::json line = {{"exsts", w.stage},
                               {"hantei", hantei(w)},
                               {"result", "success"},
                               {"target", w.flag},
                               {"win_positions", win_positions(w)}};
        if (search_failed(status)) line["reason"] = "execution failed";
        return line;
    }
    if (status < TSU_REFUSED)
        return {{"exsts", w.stage},
                {"hantei", 12},
                {"result", "success"},
                {"target", w.flag},
                {"win_positions", nlohmann::json::array()}};
    return {{"hantei", status}, {"reason", "execution failed"}, {"result", "failure"}, {"target", w.flag}};
}

nlohmann::json abort_line(const win_record& w, int status) {
    // Moves found before the stop are reported without a reason, whatever the status.
    if (w.pass_win || !w.wins.empty())
        return {{"exsts", w.stage},
                {"hantei", hantei(w)},
                {"result", "aborted"},
                {"target", w.flag},
                {"win_positions", win_positions(w)}};
    if (status < TSU_REFUSED)
        return {{"exsts", w.stage},
                {"hantei", 12},
                {"result", "aborted"},
                {"target", w.flag},
                {"win_positions", nlohmann::json::array()}};
    return {{"exsts", w.stage},
            {"hantei", status},
            {"reason", "execution failed"},
            {"result", "failure"},
            {"target", w.flag}};
}

}  // namespace vak
