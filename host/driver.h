// The solve driver's bookkeeping: the candidate state table of the search
// plies, from which the progress figure is computed, and the list of first
// moves examined at depth 1.
#pragma once

#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

#include "board/environment.h"
#include "tsume/tsume.h"

namespace vak {

inline constexpr int kTableSize = 64;   // rows (depths 1..64) and columns (region indexes)
inline constexpr int kPassColumn = 63;  // column of the pass

// Cell states.
enum cand_state : std::uint8_t {
    kCellNoPoint = 0,    // no region point on this column
    kCellIdle = 1,       // not a candidate at this depth
    kCellOpen = 2,       // candidate, not searched yet
    kCellSearching = 3,  // the move being searched at this depth
    kCellSearched = 4,   // searched, another one took its place
    kCellWinning = 5,    // winning first move (row 0)
};

// Row r: candidates at depth r+1; column c: the move on region index c, 63 the pass.
struct cand_table {
    int width = 32;                        // mask width of the solver: its pass is bit width-1
    int nn = 0;                            // pass and off-board point
    std::int32_t index_map[kPointTable];   // board point -> column, -1 outside the region
    std::int32_t point_table[kTableSize];  // column -> board point, -1 none, nn for the pass column
    std::uint8_t cell[kTableSize][kTableSize];
};

// Maps the loaded region: region indexes below regionLimit with a board point
// below nn become columns (pseudo entries beyond them stay unmapped); all cells 0.
void table_init(cand_table& t, const ::tsume_rs& loaded, int width, int regionLimit, int nn);
// Column of a reported move: 63 for a negative move or the pass, the index
// map entry for a board point, -1 for anything else.
int table_column(const cand_table& t, int move);
// Forgets the plies below depth d after a return from depth prev: rows d to
// prev-1, row 0 and rows past the table left alone.
void table_forget(cand_table& t, int d, int prev);
// Row d-1 (1 <= d <= 64) after a step reporting move and open mask at depth d.
void table_update(cand_table& t, int d, int move, std::uint64_t open_lo, std::uint64_t open_hi);
// Row 0 marks a winning first move (the pass on column 63).
void table_win(cand_table& t, int move);
// Clears row 0 for a new pass over the root.
void table_clear_root(cand_table& t);
// 100 * (D0*T0 + D1) / (T0*T0 + T1), capped at 99; 0 while row 0 has no candidate.
int progress_figure(const cand_table& t);

// First moves reported at depth 1 in report order (repeats kept), at most 64.
struct examined_list {
    std::int32_t move[kTableSize];
    int count = 0;
};
void examined_add(examined_list& x, int move);
// "processing", "lose", "win" by the move's row-0 state 3, 4, 5; else "unknown".
const char* examined_status(const cand_table& t, int move);

// What a solve run has found: the winning first moves and the stage they
// belong to.
struct win_record {
    std::set<int> wins;        // board points, ascending
    bool pass_win = false;     // the pass is a winning first move
    int stage = 0;             // "exsts"
    bool owner_first = false;  // the target's owner moves first
    bool flag = false;         // "target"
};
// Moves in ascending order, then -1 for a winning pass.
nlohmann::json win_positions(const win_record& w);
// A search status that ends the search without a verdict (refusal, memory,
// depth limit, stop, internal error...); 12 and 13 (nothing found) and 18 (the
// goal captured at once, with its move) are verdicts.
bool search_failed(int status);

// "hantei" of found moves: 0 or 1 by the side to move at stage 0, else 2.
int hantei(const win_record& w);
// Final line after the solver's status: "success" with the moves found (with
// "reason" when a failure status ended the search early), "success" with
// "hantei" 12 when none was found, else "failure" with the status.
nlohmann::json final_line(const win_record& w, int status);
// Abort line after the stop's status: "aborted" with the moves found or "hantei"
// 12, else "failure" with the status.
nlohmann::json abort_line(const win_record& w, int status);

}  // namespace vak
