// The solve search driver: steps the loaded search, keeps the candidate table
// and the winning first moves, re-arms the root in stages, answers the
// solver's sub-problems, polls standard input for an abort and writes the
// progress lines once a second, and ends with one final or abort line.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>

#include "host/driver.h"
#include "host/jsonline.h"
#include "host/solver.h"
#include "solver_switch/subproblem.h"
#include "solver_switch/switch.h"

namespace vak {

namespace {

using clock_type = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::nanoseconds(1000000000);
constexpr int kStageDeep = 16;                         // "exsts" of the re-armed pass with pass flag and mode 3
constexpr std::size_t kPollBytes = 4 * kMaxLineBytes;  // lines one poll takes at most

// Working data of one solve run.
struct solve_drive {
    std::istream* in = nullptr;   // polled for an abort request
    std::ostream* out = nullptr;  // progress, final and abort lines
    bool flag = false;            // switch flag of every call
    bool progress = false;        // progress lines on
    int detail = 0;               // 0 "detail", 1 "normal", 2 "speed"
    int yosekou = 0;              // the request's mode word
    int nn = 0;                   // pass and off-board point
    int seq_limit = 0;            // entries of tsume_rs::move_seq that exist
    cand_table table;
    examined_list examined;
    win_record found;  // winning first moves, stage
    int prev_depth = 0;
    clock_type::time_point poll_time;
    const ::tsume_rs* kept = nullptr;  // last result of the main search
    sub_problem sub;
    bool input_ended = false;  // standard input has ended: no more polls
    bool partial = false;      // a line has begun to arrive: read at every clock check
};

bool any_found(const solve_drive& s) { return s.found.pass_win || !s.found.wins.empty(); }

void write_progress(const solve_drive& s) {
    json examined = json::array();
    for (int i = 0; i < s.examined.count; ++i) {
        const int m = s.examined.move[i];
        examined.push_back({{"position", m < 0 ? -1 : m}, {"status", examined_status(s.table, m)}});
    }
    json sequence = json::array();
    const ::tsume_rs& rs = *s.kept;
    const int depth = rs.depth < s.seq_limit ? rs.depth : s.seq_limit;
    for (int i = 0; rs.move_seq && i < depth; ++i) sequence.push_back(rs.move_seq[i] < 0 ? -1 : rs.move_seq[i]);
    write_line(*s.out, {{"result", "processing"},
                        {"target", s.flag},
                        {"exsts", s.found.stage},
                        {"win_positions", win_positions(s.found)},
                        {"progress", progress_figure(s.table)},
                        {"examined_points", examined},
                        {"processing_sequence", sequence}});
}

void write_final(const solve_drive& s) { write_line(*s.out, final_line(s.found, s.kept->status)); }

void abort_search(solve_drive& s) {
    sub_abandon(s.sub);
    s.kept = tsu_p(s.flag, TSU_OP_STOP);
    write_line(*s.out, abort_line(s.found, s.kept->status));
}

// Every whole line that has arrived (a partial line waits for its line
// feed), up to the first abort request: true when one was found. Other lines
// are kept for the reply loop in their order, and lines after an abort
// request stay in the read-ahead behind them; so an abort acts at the poll
// that first sees it, whatever was queued before it. One poll takes at most
// kPollBytes of lines, so that a sender that never pauses cannot hold the
// search. At end of input polling stops.
bool poll_abort(solve_drive& s) {
    s.partial = false;
    if (s.input_ended) return false;
    for (std::size_t taken = 0; taken < kPollBytes;) {
        std::string line;
        const line_poll got = poll_line(*s.in, line);
        if (got == line_poll::ended) s.input_ended = true;
        if (got == line_poll::waiting) s.partial = partial_line(*s.in);
        if (got != line_poll::line) return false;
        taken += line.size() + 1;
        const json value = parse_line(line);
        if (value.is_object() && value.contains("abort")) {
            if (value.at("abort").get<bool>()) return true;
            continue;
        }
        keep_line(*s.in, std::move(line));
    }
    return false;
}

// Once a second: poll for an abort and write a progress line. While a line is
// arriving, the input is also read at every clock check in between, so that a
// line longer than a pipe's buffer comes in (or is refused) at the pace it is
// sent, not one buffer a second. True when the search was aborted (the abort
// line is written).
bool clock_check(solve_drive& s) {
    const auto now = clock_type::now();
    const bool second = now - s.poll_time >= kPollInterval;
    if (!second && !s.partial) return false;
    if (poll_abort(s)) {
        abort_search(s);
        return true;
    }
    if (!second) return false;
    s.poll_time = now;
    if (s.progress) write_progress(s);
    return false;
}

enum class sub_outcome { refused, answered, aborted };

// Answers the question of the kept status-100 result.
sub_outcome answer_question(solve_drive& s) {
    if (!sub_open(s.sub, s.flag, *s.kept, s.kept)) return sub_outcome::refused;
    while (!sub_run(s.sub, s.kept))
        if (clock_check(s)) return sub_outcome::aborted;
    return sub_outcome::answered;
}

// Handles a report at depth 0: records a winning first move, or, when the root
// is exhausted, finishes the search or re-arms it for the next stage.
void root_report(solve_drive& s) {
    const int move = s.kept->move;
    if (move >= s.nn) {
        s.found.pass_win = true;
        table_win(s.table, s.nn);
        return;
    }
    if (move >= 0) {
        s.found.wins.insert(move);
        table_win(s.table, move);
        return;
    }
    if (s.found.stage > 2 || any_found(s)) {
        s.kept = tsu_p(s.flag, TSU_OP_FINISH);
        return;
    }
    table_clear_root(s.table);
    s.examined.count = 0;
    if (s.detail == 0) {
        static constexpr int kPass[3] = {0, 1, 1};
        static constexpr int kMode[3] = {1, 1, 3};
        s.kept = tsu_j(s.flag, kPass[s.found.stage], kMode[s.found.stage]);
        ++s.found.stage;
    } else {
        s.kept = tsu_j(s.flag, 1, 3);
        s.found.stage = kStageDeep;
    }
}

int drive(solve_drive& s) {
    for (;;) {
        // A run of steps.
        int increases = 0;
        bool asked = false;
        for (;;) {
            s.kept = tsu_p(s.flag, TSU_OP_STEP);
            const ::tsume_rs& rs = *s.kept;
            if (rs.status == TSU_QUESTION) {
                asked = true;
                break;
            }
            const int d = rs.depth;
            if (d < s.prev_depth) table_forget(s.table, d, s.prev_depth);
            if (d >= 1 && d <= kTableSize) table_update(s.table, d, rs.move, rs.open_lo, rs.open_hi);
            if (d == 1) examined_add(s.examined, rs.move);
            if (rs.status >= 0 || d == 0) break;
            if (d > s.prev_depth) ++increases;
            s.prev_depth = d;
            if (increases >= kDepthRun) break;
        }

        if (asked) {
            const sub_outcome o = answer_question(s);
            if (o == sub_outcome::aborted) return 0;
            // The asking solver normally reports the answer recorded.
            if (s.kept->status >= 0 && s.kept->status != TSU_ANSWERED) {
                write_final(s);
                return 0;
            }
            // A refused question (answered as failed) polls too: a search that
            // asks only such questions would otherwise never see an abort.
            if (clock_check(s)) return 0;
            continue;
        }

        // A failure at the root (refusal, memory, depth limit, internal
        // error) ends the search as it stands; a verdict at the root (the
        // exhaustion outcomes 12 and 13, a goal captured at once) is reported.
        if (s.kept->depth == 0 && !search_failed(s.kept->status)) root_report(s);
        if (s.kept->status >= 0) {
            write_final(s);
            return 0;
        }
        s.prev_depth = s.kept->depth;
        if (clock_check(s)) return 0;
    }
}

}  // namespace

int CSolver::search(std::istream& in, std::ostream& out, const Request& req, const ::tsume_rs* loaded, bool progress) {
    solve_drive s;
    s.in = &in;
    s.out = &out;
    s.flag = target_flag;
    s.progress = progress;
    s.detail = req.detail;
    s.yosekou = req.yosekou;
    s.found.owner_first = req.board.player_on_move == req.board.board_arrangement[req.board.target_stone];
    s.found.flag = target_flag;
    s.nn = req.side * req.side;
    s.kept = loaded;

    // Region of the loaded problem: 30 points in the 32-bit core, 61 in the
    // 64-bit core, 63 in the staged solver.
    const int width = Tsu_GetLen() == 32 ? 32 : 64;
    const int region = width == 32 ? 30 : (target_flag ? 61 : 63);
    s.seq_limit = width == 32 ? 120 : 200;
    table_init(s.table, *loaded, width, region, s.nn);

    if (s.detail == 2) {
        s.found.stage = kStageDeep;
        s.kept = tsu_j(target_flag, 1, s.yosekou);
    }
    s.poll_time = clock_type::now();
    return drive(s);
}

}  // namespace vak
