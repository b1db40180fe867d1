// The protocol fuzzer's own parts: the judgement of a run (every kind of fault
// it must catch, and the clean endings it must pass, in each mode and on the
// command line), the child runner's timed plans and time limit, the
// differential check against the reference reader, the saved runs, and the
// inputs (the same bytes for the same seed and index, and every kind of case,
// mutation and abort time the campaign is meant to reach).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/boards.h"
#include "fuzz/child_run.h"
#include "fuzz/differential.h"
#include "fuzz/judge.h"
#include "fuzz/mode_cases.h"
#include "fuzz/protocol_cases.h"
#include "fuzz/run_file.h"
#include "tests/support/reference_reader.h"
#include "tests/support/solve_request.h"

namespace {

using nlohmann::json;
using vakfuzz::child_result;
using vakfuzz::fault_kind;
using vakfuzz::input_piece;

// These argument lists choose the rules by which judge_run reads a run. kSolve is also what
// load_run must give a raw input file, and what the campaign test uses to pick out solve runs.
const std::vector<std::string> kSolve = {"--mode", "solve"};
const std::vector<std::string> kExtract = {"--mode", "extract"};
const std::vector<std::string> kScore = {"--mode", "score"};

// Runs a shell script as the program under test, on a plan of input.
child_result sh_plan(const std::string& script, const std::vector<input_piece>& pieces, double timeout_s = 20) {
    // Passing the end-line test lets the runner notice the final answer while it is still writing,
    // and so drop pieces meant for a running search.
    return vakfuzz::run_plan({"/bin/sh", "-c", script}, pieces, timeout_s, vakfuzz::is_solve_end_line);
}

// Runs a shell script on input written at once.
child_result sh(const std::string& script, const std::string& input = "", double timeout_s = 20) {
    return vakfuzz::run_child({"/bin/sh", "-c", script}, input, timeout_s);
}

// The kinds of the faults found, in order, without repeats.
std::vector<fault_kind> kinds(const vakfuzz::verdict& v) {
    // Faults keep the order in which they were first reported, so the expected lists in the tables
    // below must follow the judge's order, not just name the same kinds.
    std::vector<fault_kind> out;
    for (const auto& f : v.faults)
        if (std::find(out.begin(), out.end(), f.kind) == out.end()) out.push_back(f.kind);
    return out;
}

// Gives an empty string for a clean run, which some tests compare against directly so that a
// failure prints the faults.
std::string faults_text(const vakfuzz::verdict& v) {
    std::string s;
    for (const auto& f : v.faults) s += std::string(vakfuzz::fault_name(f.kind)) + ": " + f.detail + "; ";
    return s;
}

// A sound solve request: the straight three of the core's seed problems, black
// target, the frame white; points 0 to 2 empty, 3 the target, 4 the frame.
json sound_request(bool flag = true) {
    // Five rows make a 5 by 5 board: points 0 to 24, with 25 standing for the pass in a mask.
    json req = vaktest::solve_request({"...TM", "TTTTM", "MMMMM", "#####", "#####"}, 2);
    req["target_flag"] = flag;
    return req;
}

// dump() without an indent puts no line feed in its output, so one value is one protocol line.
std::string line(const json& j) { return j.dump() + "\n"; }

// A script that reads its input to the end, then writes `out` (lines joined
// with line feeds), with status 1 a message, and exits with `status`.
std::string answers(const std::vector<std::string>& out, int status = 0, bool message = true) {
    // Draining the input first means the answers come after the whole input has arrived, and the
    // child does not leave while the runner is still writing.
    std::string s = "cat >/dev/null; ";
    // The line is passed in single quotes, so it must contain none itself; printf with %s keeps
    // backslashes in the JSON as they are.
    for (const std::string& l : out) s += "printf '%s\\n' '" + l + "'; ";
    if (status == 1 && message) s += "echo 'input error: x' >&2; ";
    return s + "exit " + std::to_string(status);
}

// The defaults form a clean final line for sound_request(): stage 0, hantei 1 and the flag echoed
// as true. A case changes one argument to break one rule.
json final_success(const json& wins, int stage = 0, int hantei = 1, bool flag = true) {
    return {{"exsts", stage}, {"hantei", hantei}, {"result", "success"}, {"target", flag}, {"win_positions", wins}};
}

// ---------------------------------------------------------------- the judgement of a solve run

struct solve_judge_case {
    const char* name;
    json request;                    // null: no request line
    std::vector<std::string> later;  // lines after the request
    std::vector<json> out;           // the program's lines
    int status;
    std::vector<fault_kind> want;  // empty: a clean run
    bool message = true;           // exit 1 with a message
};

TEST(FuzzJudge, SolveAnswersAndTheirFaults) {
    // The variants below are copies of this request with one field changed, so a verdict can be
    // put down to that field.
    const json req = sound_request();
    json unsound = req;
    // The board still has point 0 empty, so board and codes contradict each other and the request
    // is unsound.
    unsound["mstt"][0] = 1;  // an empty point coded as a stone
    json small_budget = req;
    // Well under the 100000000 that a memory of 0 stands for, so running out of memo here is an
    // honest ending and not a fault.
    small_budget["memory"] = 1000000;
    json masked = req;
    // On 25 points the index 25 is one past the last point and means the pass; the answer writes
    // that same pass as -1.
    masked["mask"] = {1, 25};  // point 1 and the pass at the root
    json speed = req;
    speed["detail"] = "speed";
    json odd_colour = req;
    // 3 is outside the colour codes 0 to 2, so the program is expected to refuse the request, and
    // searching it is a fault.
    odd_colour["board_arrangement"][0] = 3;
    // A well-formed progress line. The cases that need a bad one copy it and change a single key.
    const json progress = {{"examined_points", json::array({{{"position", 2}, {"status", "lose"}}})},
                           {"exsts", 0},
                           {"processing_sequence", {2, 0}},
                           {"progress", 40},
                           {"result", "processing"},
                           {"target", true},
                           {"win_positions", json::array()}};
    const json failure24 = {{"hantei", 24}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}};
    const json failure9 = {{"hantei", 9}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}};
    const json aborted11 = {
        {"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}};
    const json none12 = {{"hantei", 12}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}};
    const json init = {{"reason", "initialization failed"}, {"result", "failure"}, {"target", true}};
    const json reply = {{"position", 1}, {"result", "success"}};
    // This text is accepted as a reply to a move line; the same shape with "?" as its message is a
    // fault of form.
    const json message = {{"message", "異常手順"}, {"result", "failure"}};
    const std::string tejun = line({{"tejun", {1}}});
    const std::string abort = line({{"abort", true}});
    using F = fault_kind;
    // The clean cases fix the rules that the faulty ones break. With moves listed, normal mode
    // takes stage 0 with hantei 1 or stage 16 with hantei 2, and 12 goes with an empty list. A
    // move line after the request gets one reply and an abort gets none, so the later lines tejun,
    // abort, tejun call for two replies, both after the final line.
    const solve_judge_case cases[] = {
        // Clean endings.
        {"moves found", req, {}, {progress, final_success({1})}, 0, {}},
        {"pass found last", req, {}, {final_success({0, 2, -1}, 16, 2)}, 0, {}},
        {"no move", req, {}, {final_success(json::array(), 16, 12)}, 0, {}},
        {"nothing found after the last pass", req, {}, {none12}, 0, {}},
        {"aborted", req, {abort}, {aborted11}, 0, {}},
        {"aborted with moves",
         req,
         {abort},
         {{{"exsts", 0}, {"hantei", 1}, {"result", "aborted"}, {"target", true}, {"win_positions", {2}}}},
         0,
         {}},
        {"refused at load", req, {}, {init}, 1, {}},
        {"input error", unsound, {}, {}, 1, {}},
        {"replies", req, {tejun, abort, tejun}, {final_success({1}), reply, message}, 0, {}},
        {"24 on an unsound request", unsound, {}, {failure24}, 0, {}},
        {"9 on a small budget", small_budget, {}, {failure9}, 0, {}},
        {"speed at stage 16", speed, {}, {final_success({1}, 16, 2)}, 0, {}},
        // Faults.
        {"no final line", req, {}, {progress}, 0, {F::no_end_line}},
        {"silent exit 1", req, {}, {progress}, 1, {F::silent_exit}, false},
        {"exit 3", req, {}, {final_success({1})}, 3, {F::exit_status}},
        {"not JSON", req, {}, {"hello"}, 0, {F::not_protocol, F::no_end_line}},
        {"internal error", req, {}, {failure24}, 0, {F::internal_error}},
        {"memo full at the default budget", req, {}, {failure9}, 0, {F::memo_full}},
        {"win on the frame", req, {}, {final_success({4})}, 0, {F::win_outside}},
        {"win outside the problem", req, {}, {final_success({15})}, 0, {F::win_outside}},
        {"win on a stone", req, {}, {final_success({3})}, 0, {F::win_outside}},
        {"win off the board", req, {}, {final_success({25})}, 0, {F::win_outside}},
        {"masked win", masked, {}, {final_success({1})}, 0, {F::win_outside}},
        {"masked pass", masked, {}, {final_success({2, -1})}, 0, {F::win_outside}},
        {"unsorted", req, {}, {final_success({2, 0})}, 0, {F::unsorted}},
        {"repeated", req, {}, {final_success({1, 1})}, 0, {F::unsorted}},
        {"pass first", req, {}, {final_success({-1, 2})}, 0, {F::pass_not_last}},
        {"unsorted progress",
         req,
         {},
         {[&] {
              // The final line of this case is in order, so the fault can come only from the list
              // in the progress line.
              json p = progress;
              p["win_positions"] = {2, 1};
              return p;
          }(),
          final_success({1, 2})},
         0,
         {F::unsorted}},
        {"wrong echo", req, {}, {final_success({1}, 0, 1, false)}, 0, {F::wrong_echo}},
        {"missing key",
         req,
         {},
         {{{"hantei", 1}, {"result", "success"}, {"target", true}, {"win_positions", {1}}}},
         0,
         {F::wrong_form}},
        {"hantei 12 with moves", req, {}, {final_success({1}, 0, 12)}, 0, {F::wrong_form}},
        {"hantei 2 at stage 0", req, {}, {final_success({1}, 0, 2)}, 0, {F::wrong_form}},
        {"hantei for the wrong side", req, {}, {final_success({1}, 0, 0)}, 0, {F::wrong_form}},
        {"stage 1 in normal mode", req, {}, {final_success({1}, 1, 2)}, 0, {F::wrong_form}},
        {"stage 0 in speed mode", speed, {}, {final_success({1}, 0, 1)}, 0, {F::wrong_form}},
        {"progress 100",
         req,
         {},
         {[&] {
              // 40 passes and 100 does not: a line that still says it is processing cannot claim
              // to be complete.
              json p = progress;
              p["progress"] = 100;
              return p;
          }(),
          final_success({1})},
         0,
         {F::wrong_form}},
        {"unknown message",
         req,
         {tejun},
         {final_success({1}), {{"message", "?"}, {"result", "failure"}}},
         0,
         {F::wrong_form}},
        {"progress after the final line", req, {}, {final_success({1}), progress}, 0, {F::wrong_form}},
        {"two final lines", req, {}, {final_success({1}), final_success({1})}, 0, {F::wrong_form}},
        {"reply before the final line", req, {tejun}, {reply, final_success({1})}, 0, {F::wrong_form}},
        {"failure below 8",
         req,
         {},
         {{{"hantei", 5}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}},
         0,
         {F::wrong_form}},
        {"a line without reply", req, {tejun, tejun}, {final_success({1}), reply}, 0, {F::lost_reply}},
        {"a reply too many", req, {abort}, {final_success({1}), reply}, 0, {F::lost_reply}},
        {"refused sound request", req, {}, {}, 1, {F::rejected_valid}},
        {"refused at load, exit 0", req, {}, {init}, 0, {F::exit_status}},
        {"odd colour code refused", odd_colour, {}, {}, 1, {}},
        {"odd colour code searched", odd_colour, {}, {final_success({1})}, 0, {F::exit_status}},
    };
    // Each row is played by a real child process, so exit status, output and error text reach the
    // judge the way a solver's would.
    for (const solve_judge_case& c : cases) {
        std::string input = c.request.is_null() ? "" : line(c.request);
        for (const std::string& l : c.later) input += l;
        std::vector<std::string> out;
        // A JSON string is written bare: dump() would put quotes round hello and turn it into
        // valid JSON, and the case for a line that is not JSON would be lost.
        for (const json& j : c.out) out.push_back(j.is_string() ? j.get<std::string>() : j.dump());
        const vakfuzz::verdict v = vakfuzz::judge_run(kSolve, sh(answers(out, c.status, c.message), input));
        // The whole list is compared, so an extra fault fails a case just as a missing one does.
        EXPECT_EQ(kinds(v), c.want) << c.name << ": " << faults_text(v);
    }
}

// The ending of every run: a crash, a sanitizer report, a hang.
TEST(FuzzJudge, CrashesReportsAndHangs) {
    struct ending_case {
        const char* name;
        const char* script;
        fault_kind want;
    };
    // The first two scripts kill their own shell by signal. The other two write a sanitizer's
    // words to the error stream, one with status 1 and one with 0, so the text has to count
    // whatever the status.
    const ending_case cases[] = {
        {"segmentation fault", "kill -SEGV $$", fault_kind::crash},
        {"abort", "kill -ABRT $$", fault_kind::crash},
        {"address sanitizer", "echo '==1==ERROR: AddressSanitizer: heap-buffer-overflow' >&2; exit 1",
         fault_kind::sanitizer},
        {"undefined behaviour", "echo 'a.cpp:3:4: runtime error: x' >&2; exit 0", fault_kind::sanitizer},
    };
    // These endings are judged alike in the three modes, before any rule on the form of the
    // answers matters.
    for (const auto& args : {kSolve, kExtract, kScore})
        for (const ending_case& c : cases) {
            const vakfuzz::verdict v = vakfuzz::judge_run(args, sh(c.script));
            const std::vector<fault_kind> found = kinds(v);
            // The scripts write no answer, so other faults may be reported beside the wanted one;
            // being among them is enough.
            EXPECT_TRUE(std::count(found.begin(), found.end(), c.want)) << c.name << ": " << faults_text(v);
        }
    // A program that outlives the limit is a hang, its whole process group killed.
    const child_result hang = sh("sleep 30 & sleep 30", "", 0.5);
    EXPECT_TRUE(hang.timed_out);
    EXPECT_LT(hang.seconds, 10);
    // No fault for the missing answer is added, since the run was cut off before it could give
    // one.
    EXPECT_EQ(kinds(vakfuzz::judge_run(kScore, hang)), std::vector<fault_kind>{fault_kind::hang});
}

// The abort: a progress line written well after the abort arrived shows a
// poll that passed it over; a final line later than the bound after it is a
// hang; a program that takes the abort at its next poll is clean.
TEST(FuzzJudge, AbortTiming) {
    // The request has no line feed missing, so the scripts' first read takes exactly this line and
    // what follows it is the abort.
    const std::string request = line(sound_request());
    const json progress = {
        {"examined_points", json::array()}, {"exsts", 0},     {"processing_sequence", json::array()}, {"progress", 0},
        {"result", "processing"},           {"target", true}, {"win_positions", json::array()}};
    // The fields are the time, the bytes, whether the piece is for a running search, and whether
    // it continues the line before it.
    const std::vector<input_piece> plan = {{0, request, false, false}, {0.1, "{\"abort\":true}\n", true, false}};
    // Progress every 0.3 s for 2.4 s, input left unread, then the final line.
    const child_result ignores = sh_plan("read req; i=0; while [ $i -lt 8 ]; do printf '%s\\n' '" + progress.dump() +
                                             "'; sleep 0.3; i=$((i+1)); done; printf '%s\\n' '" +
                                             final_success({1}).dump() + "'; cat >/dev/null",
                                         plan);
    // The recorded run is judged twice, first with the default limits and then with a tighter
    // bound. The judge works from the times kept in the result, so the script need not run again.
    vakfuzz::judge_limits lim;
    const vakfuzz::verdict passed = vakfuzz::judge_run(kSolve, ignores, lim);
    EXPECT_EQ(kinds(passed), std::vector<fault_kind>{fault_kind::abort_passed}) << faults_text(passed);
    // The wide tolerance allows for a slow start of the child on a busy machine.
    EXPECT_NEAR(passed.abort_at, 0.1, 0.5);
    // The final line comes about 2.4 s after the start and the abort at 0.1 s, so a bound of 1 s
    // is overrun by more than a second and a hang joins the first fault.
    lim.abort_bound = 1.0;
    const vakfuzz::verdict late = vakfuzz::judge_run(kSolve, ignores, lim);
    EXPECT_EQ(kinds(late), (std::vector<fault_kind>{fault_kind::hang, fault_kind::abort_passed})) << faults_text(late);

    // Takes the abort at its poll: one progress line, then the abort line.
    const json aborted = {
        {"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}};
    // The second read waits for the abort, so the progress line is out before it and the aborted
    // line follows at once.
    const child_result takes = sh_plan("read req; printf '%s\\n' '" + progress.dump() + "'; read a; printf '%s\\n' '" +
                                           aborted.dump() + "'; cat >/dev/null",
                                       plan);
    // lim still has the bound of 1 s, so this also shows that a prompt answer to the abort fits
    // within it.
    EXPECT_EQ(faults_text(vakfuzz::judge_run(kSolve, takes, lim)), "");

    // An abort behind a line that the poll cannot parse is no clean abort.
    const std::vector<input_piece> behind = {
        {0, request, false, false}, {0, "{\"tejun\":[1]\n", false, false}, {0.1, "{\"abort\":true}\n", true, false}};
    // The script goes on for 1.8 s with progress lines after the abort was written, which would be
    // a fault if the abort counted; it then refuses the bad line with status 1 and a message.
    const child_result odd = sh_plan("read req; i=0; while [ $i -lt 6 ]; do printf '%s\\n' '" + progress.dump() +
                                         "'; sleep 0.3; i=$((i+1)); done; echo 'bad line' >&2; exit 1",
                                     behind);
    const vakfuzz::verdict v = vakfuzz::judge_run(kSolve, odd, lim);
    // A negative time means that the judge saw no abort it could hold the program to.
    EXPECT_LT(v.abort_at, 0);
    EXPECT_EQ(faults_text(v), "");
}

// ---------------------------------------------------------------- extract, score, command line

struct mode_judge_case {
    const char* name;
    // The first entry is the board and the others are edits; the runner loop adds the line feeds.
    std::vector<std::string> input;  // lines
    std::vector<json> out;
    int status;
    std::vector<fault_kind> want;
};

// Builds one answer line for a board of N points. With boards false it is the bare answer given
// when there is no target; codes are added for a success alone, so "failure" with boards has marks
// but no codes.
json extract_answer(int N, const char* result, bool flag, bool boards = true) {
    json j = {{"result", result}, {"target", flag}};
    if (!boards) return j;
    j["board_marks"] = std::vector<int>(static_cast<std::size_t>(N), 2);
    j["extracted_board"] = std::vector<int>(static_cast<std::size_t>(N), 0);
    // The codes have 362 entries whatever N is, while the two board lists follow N.
    if (std::string(result) == "success") j["mstt"] = std::vector<int>(362, -1);
    return j;
}

TEST(FuzzJudge, ExtractAnswersAndTheirFaults) {
    // The request carries no flag, so the answers must echo false until an edit sets it.
    const std::string first = json{{"board_arrangement", std::vector<int>(25, 0)}, {"target_stone", 3}}.dump();
    const std::string edit = json{{"position", 3}, {"type", "black"}}.dump();
    // The flag set here lasts: a later edit without the key must still be answered with true,
    // which the case "flag dropped" checks.
    const std::string set_flag = json{{"position", 3}, {"type", "black"}, {"target_flag", true}}.dump();
    const json ok = extract_answer(25, "success", false), refused = extract_answer(25, "failure", false);
    const json bare = extract_answer(25, "failure", false, false), core = extract_answer(25, "success", true);
    // 2147483648 is one more than a 32-bit int holds, hence the wider element type; the program
    // must refuse it and not wrap it round to some other colour.
    std::vector<long long> odd_cells(25, 0);
    odd_cells[3] = 2147483648LL;
    const std::string odd_colour = json{{"board_arrangement", odd_cells}, {"target_stone", 3}}.dump();
    using F = fault_kind;
    // An answer without boards to the first line leaves the run open for edits, but the same
    // answer to an edit ends it. So for a board and two edits, ok then bare is complete, while ok,
    // ok lacks an answer and ok, bare, ok has one too many.
    const mode_judge_case cases[] = {
        {"one answer", {first}, {ok}, 0, {}},
        {"no target, then an edit", {first, edit}, {bare, ok}, 0, {}},
        {"an edit ends the run", {first, edit, edit}, {ok, bare}, 0, {}},
        {"the flag set by an edit", {first, set_flag}, {ok, core}, 0, {}},
        {"bad edit", {first, "{}"}, {ok}, 1, {}},
        {"bad first line", {"[]"}, {}, 1, {}},
        {"no answer", {first}, {}, 0, {F::no_end_line}},
        {"silent", {first}, {}, 1, {F::silent_exit, F::rejected_valid}},
        {"odd colour code refused", {odd_colour}, {}, 1, {}},
        {"odd colour code taken", {odd_colour}, {bare}, 0, {F::exit_status}},
        {"an edit unanswered", {first, edit, edit}, {ok, ok}, 0, {F::lost_reply}},
        {"answers after no target", {first, edit, edit}, {ok, bare, ok}, 0, {F::lost_reply}},
        {"flag dropped", {first, set_flag, edit}, {ok, core, ok}, 0, {F::wrong_echo}},
        {"flag not echoed", {first, set_flag}, {ok, ok}, 0, {F::wrong_echo}},
        {"marks of another board", {first}, {extract_answer(81, "failure", false)}, 0, {F::wrong_form}},
        {"success without codes",
         {first},
         {[&] {
             // refused has boards and marks but no codes, so changing its result alone gives a
             // success that lacks them.
             json j = refused;
             j["result"] = "success";
             return j;
         }()},
         0,
         {F::wrong_form}},
        {"a mark of 8",
         {first},
         {[&] {
             // The template fills the marks with 2; a single entry out of range must be enough to
             // fail the answer.
             json j = ok;
             j["board_marks"][0] = 8;
             return j;
         }()},
         0,
         {F::wrong_form}},
    };
    for (const mode_judge_case& c : cases) {
        std::string input, script = "cat >/dev/null; ";
        for (const std::string& l : c.input) input += l + "\n";
        for (const json& j : c.out) script += "printf '%s\\n' '" + j.dump() + "'; ";
        // The name of the case decides here whether a message is written, so renaming "silent"
        // would change what it tests.
        if (c.status == 1 && std::string(c.name) != "silent") script += "echo 'input error' >&2; ";
        script += "exit " + std::to_string(c.status);
        const vakfuzz::verdict v = vakfuzz::judge_run(kExtract, sh(script, input));
        // A silent refusal of a sound line earns two faults, one for the missing message and one
        // for the refusal, in that order.
        EXPECT_EQ(kinds(v), c.want) << c.name << ": " << faults_text(v);
    }
}

TEST(FuzzJudge, ScoreAnswersAndTheirFaults) {
    // A 5 by 5 board: black on 0, white on 24; a black stone on 20 that the
    // white stone on 21 captures as the board is replayed in point order.
    std::vector<int> cells(25, 0);
    cells[0] = 1;
    cells[24] = 2;
    // Points 15 and 21 are the two neighbours of corner point 20. In point order 15 is set, then
    // black 20, then white 21, which takes it.
    cells[15] = cells[21] = 2;
    cells[20] = 1;
    const std::string board = json{{"board_arrangement", cells}}.dump();
    // The sound board was already dumped to text above, so this change reaches only the odd one.
    cells[12] = -1;
    const std::string odd_colour = json{{"board_arrangement", cells}}.dump();
    // Wraps a list of one-character strings, one for each point, in a successful answer.
    auto scored = [&](std::vector<std::string> chars) { return json{{"board", chars}, {"result", "success"}}; };
    // Point 20 is left at "0": the stone given there is captured in the replay, so the answer must
    // treat the point as empty.
    std::vector<std::string> good(25, "0");
    good[0] = "B";
    good[24] = good[15] = good[21] = "W";
    const json failure = {{"result", "failure"}};
    using F = fault_kind;
    // Characters are judged against the replayed board, not the one sent. An empty point may be
    // "0" or an area digit, and a stone may show its own letter or, when dead, an area digit; "0"
    // on a stone, a letter on an empty point and the wrong letter are faults.
    const mode_judge_case cases[] = {
        {"scored", {board}, {scored(good)}, 0, {}},
        {"unfinished", {board}, {failure}, 0, {}},
        {"the captured stone empty",
         {board},
         {[&] {
             auto g = good;
             // The digit would be odd for a black stone outside an opposing area, but here it
             // lands on a point that the replay has emptied, so it is clean.
             g[20] = "1";
             return scored(g);
         }()},
         0,
         {}},
        {"a dead stone in an area",
         {board},
         {[&] {
             auto g = good;
             // Point 0 holds a black stone; marked "2" it counts as dead inside the other side's
             // area.
             g[0] = "2";
             return scored(g);
         }()},
         0,
         {}},
        {"bad side", {json{{"board_arrangement", std::vector<int>(16, 0)}}.dump()}, {}, 1, {}},
        {"odd colour code refused", {odd_colour}, {}, 1, {}},
        {"odd colour code scored", {odd_colour}, {failure}, 0, {F::exit_status}},
        {"a line past the bound", {" " + std::string(std::size_t{1} << 20, ' ') + board}, {}, 1, {}},
        {"no answer", {board}, {}, 0, {F::no_end_line}},
        {"refused", {board}, {}, 1, {F::rejected_valid}},
        {"a stone as dame",
         {board},
         {[&] {
             auto g = good;
             // The same stone marked "0" is neither alive nor in an area, so the form is wrong.
             g[0] = "0";
             return scored(g);
         }()},
         0,
         {F::wrong_form}},
        {"an empty point as a stone",
         {board},
         {[&] {
             auto g = good;
             // Point 1 is empty both before and after the replay.
             g[1] = "B";
             return scored(g);
         }()},
         0,
         {F::wrong_form}},
        {"the wrong colour",
         {board},
         {[&] {
             auto g = good;
             // Point 24 holds a white stone.
             g[24] = "B";
             return scored(g);
         }()},
         0,
         {F::wrong_form}},
        {"too short", {board}, {scored(std::vector<std::string>(24, "0"))}, 0, {F::wrong_form}},
        {"two answers", {board}, {failure, failure}, 0, {F::wrong_form}},
        {"extra key", {board}, {json{{"result", "failure"}, {"board", 1}}}, 0, {F::wrong_form}},
    };
    for (const mode_judge_case& c : cases) {
        std::string input, script = "cat >/dev/null; ";
        for (const std::string& l : c.input) input += l + "\n";
        for (const json& j : c.out) script += "printf '%s\\n' '" + j.dump() + "'; ";
        // Status 1 brings a message in each of these cases, so none of them tests a silent exit.
        if (c.status == 1) script += "echo 'Invalid input' >&2; ";
        script += "exit " + std::to_string(c.status);
        const vakfuzz::verdict v = vakfuzz::judge_run(kScore, sh(script, input));
        EXPECT_EQ(kinds(v), c.want) << c.name << ": " << faults_text(v);
    }
}

TEST(FuzzJudge, CommandLineRules) {
    using O = vakfuzz::command_outcome;
    // The expected mode is an empty string unless the outcome is run_mode.
    struct model_case {
        std::vector<std::string> args;
        O::what_t what;
        const char* mode;
    };
    // The order of precedence shows in these rows: help wins even over a bad mode name, a mode
    // wins over the version switch, and the last of two modes counts. A switch given a value, a
    // mode without one, an unknown letter in a group and a lone "--" are errors, while plain words
    // are passed over.
    const model_case models[] = {
        {{}, O::no_mode, ""},
        {{"--help"}, O::help, ""},
        {{"-?"}, O::help, ""},
        {{"--mode", "bogus", "--help"}, O::help, ""},
        {{"-v"}, O::notices, ""},
        {{"--compiled", "--version"}, O::notices, ""},
        {{"--mode", "score", "-v"}, O::run_mode, "score"},
        {{"--mode=extract"}, O::run_mode, "extract"},
        {{"--mode", "solve", "--mode=score"}, O::run_mode, "score"},
        {{"--mode"}, O::error, ""},
        {{"--mode="}, O::error, ""},
        {{"--mode=Solve"}, O::error, ""},
        {{"--version=1"}, O::error, ""},
        {{"-x"}, O::error, ""},
        {{"--"}, O::error, ""},
        {{"-vx", "--mode", "solve"}, O::error, ""},
        {{"-", "file", "--mode", "solve"}, O::run_mode, "solve"},
        {{"--help=yes"}, O::error, ""},
    };
    for (const model_case& m : models) {
        const O o = vakfuzz::model_command_line(m.args);
        // The arguments are joined just to name the row in a failure message.
        std::string words;
        for (const std::string& a : m.args) words += " " + a;
        EXPECT_EQ(o.what, m.what) << words;
        EXPECT_EQ(o.mode, m.mode) << words;
    }
    // Runs judged by the rules: the usage text, the error, the notices.
    struct run_case {
        std::vector<std::string> args;
        const char* script;
        // True when the judge must report at least one fault for the script's ending.
        bool fault;
    };
    // The rows come in pairs, a right ending and a wrong one for the same arguments. They differ
    // in the status, in a missing error line before the usage text, or in the stream: the notices
    // belong on the error stream, so the same text on standard output is a fault.
    const run_case runs[] = {
        {{"--help"}, "echo 'usage: vak' >&2; exit 0", false},
        {{"--help"}, "echo 'usage: vak' >&2; exit 1", true},
        {{"-x"}, "printf 'undefined short option: -x\\nusage: vak\\n' >&2; exit 1", false},
        {{"-x"}, "echo 'usage: vak' >&2; exit 0", true},
        {{}, "printf 'error: mode should be specified\\nusage: vak\\n' >&2; exit 1", false},
        {{}, "echo 'usage: vak' >&2; exit 1", true},
        {{"-v"}, "echo '0.0.0' >&2; exit 0", false},
        {{"-v"}, "echo '0.0.0'; exit 0", true},
        {{"--mode", "score"}, "echo 'input required' >&2; exit 1", false},
        {{"--mode", "score"}, "exit 0", true},
    };
    for (const run_case& c : runs) {
        const vakfuzz::verdict v = vakfuzz::judge_run(c.args, sh(c.script));
        EXPECT_EQ(!v.faults.empty(), c.fault) << c.script << ": " << faults_text(v);
        // With a mode given, the faults are those of that mode's own rules, so the kind is checked
        // just for the rows with fewer than two arguments.
        if (c.fault && c.args.size() < 2) {
            EXPECT_EQ(kinds(v), std::vector<fault_kind>{fault_kind::command_line}) << c.script;
        }
    }
}

// What makes a solve request sound: the host must search it.
TEST(FuzzJudge, SoundRequests) {
    const json req = sound_request();
    // The unchanged request must be sound first, or the refusals below would prove nothing about
    // the changes.
    EXPECT_TRUE(vakfuzz::view_solve_request(req.dump()).sound) << vakfuzz::view_solve_request(req.dump()).why_unsound;
    struct change {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*apply)(json&);
        bool sound_from_extract;  // sound when the codes come from an extract answer
    };
    // Point 0 is empty, point 4 is on the frame and point 5 is a target stone. One row tells the
    // two sources of codes apart: the edge class on point 0 is sound in codes made by extract and
    // unsound in others. Erasing entry 24 leaves 24 codes for 25 points.
    const change changes[] = {
        {"stone coded empty", [](json& j) { j["mstt"][5] = 0; }, false},
        {"empty point coded a stone", [](json& j) { j["mstt"][0] = 1; }, false},
        {"the target's colour swapped", [](json& j) { j["board_arrangement"][5] = 2; }, false},
        {"target on the frame", [](json& j) { j["target_stone"] = 4; }, false},
        {"edge class", [](json& j) { j["mstt"][0] = 0x10; }, true},
        {"class on a frame point", [](json& j) { j["mstt"][4] = 0x14; }, false},
        {"kind 7", [](json& j) { j["mstt"][0] = 7; }, false},
        {"odd mode word", [](json& j) { j["yosekou"] = 7; }, false},
        {"player 0", [](json& j) { j["player_on_move"] = 0; }, false},
        {"float target", [](json& j) { j["target_stone"] = 3.0; }, false},
        {"goal point off the board", [](json& j) { j["sg"] = {25}; }, false},
        {"short codes", [](json& j) { j["mstt"].erase(24); }, false},
    };
    for (const change& c : changes) {
        // Each change starts from a fresh copy, so changes do not add up.
        json j = req;
        c.apply(j);
        EXPECT_FALSE(vakfuzz::view_solve_request(j.dump()).sound) << c.name;
        EXPECT_EQ(vakfuzz::view_solve_request(j.dump(), true).sound, c.sound_from_extract) << c.name;
    }
    // A line past the program's bound is refused whatever it holds.
    std::string padded = req.dump();
    // The spaces go in after the opening brace, where JSON allows them, so the request still means
    // the same and its length is the sole reason to refuse it.
    padded.insert(1, std::size_t{1} << 20, ' ');
    EXPECT_FALSE(vakfuzz::view_solve_request(padded).sound);
    // Cutting 1000 of the spaces brings the same line back under the bound, which shows that the
    // padding itself does no harm.
    EXPECT_TRUE(vakfuzz::view_solve_request(padded.substr(0, 1) + padded.substr(1 + 1000)).sound);
    // A stop mark takes any stone; the memory budget the host reads.
    json stop = req;
    // Point 5 is a stone of the target; code 0 made it unsound above, while 3 is accepted on it.
    stop["mstt"][5] = 3;
    EXPECT_TRUE(vakfuzz::view_solve_request(stop.dump()).sound);
    json big = req;
    // Zero is read as the default budget and any other value shown here as it stands, which is how
    // the judge tells a full memo that is excusable from one that is not.
    big["memory"] = 0;
    EXPECT_EQ(vakfuzz::view_solve_request(big.dump()).memory, 100000000);
    big["memory"] = 5000;
    EXPECT_EQ(vakfuzz::view_solve_request(big.dump()).memory, 5000);
}

// ---------------------------------------------------------------- the differential check

TEST(FuzzDifferential, AnswersAgainstTheReference) {
    // The rows are 8 by 8 but the request's board has side 9 and a symmetry, so points of the rows
    // have to go through board_point before they are compared with an answer.
    vakfuzz::pair_problem p;
    p.rows = {"MT...OM#", "MOOOOOM#", "MMMMMMM#", "########", "########", "########", "########", "########"};
    p.to_move = 2;
    p.sekiiki = 0;
    p.side = 9;
    p.symmetry = 3;
    const vakref::ref_reading ref = vakref::read({p.rows, p.to_move, p.sekiiki});
    // These three are premises of the table below: a reference that stopped early, found no move
    // or hung on a ko would give nothing firm to compare with.
    ASSERT_TRUE(ref.complete);
    ASSERT_FALSE(ref.wins.empty());
    ASSERT_FALSE(ref.ko_dependent);
    json wins = json::array();
    std::set<int> on_board;
    // The symmetry may change the order of the points; the set sorts them again, as a final line
    // lists its moves in ascending order.
    for (const int q : ref.wins) on_board.insert(p.board_point(q));
    ASSERT_FALSE(on_board.count(-1)) << "a settled position";
    for (const int m : on_board) wins.push_back(m);
    // A verdict with just its end line filled in is enough here, so no solver has to be run.
    auto answer = [](const json& end) {
        vakfuzz::verdict v;
        v.end = end;
        return v;
    };
    const json none = {{"hantei", 12}, {"reason", "execution failed"}, {"result", "failure"}, {"target", false}};
    const int wrong = p.board_point(10);  // a point of the frame's row: no winning move
    json extra = wins;
    extra.push_back(wrong);
    // Sorting keeps the list well formed, so the added move is the only thing wrong with it.
    std::sort(extra.begin(), extra.end());
    struct pair_case {
        const char* name;
        json staged, core;
        // The number of faults expected, counted over both answers.
        int faults;
        int compared;
    };
    // The core's answer is right in each row, so the faults come from the staged one. A wrong
    // extra move is one fault, finding nothing at all is one, and a short list costs one for each
    // move left out: with three wins and one listed that makes two. An aborted answer is left out,
    // so one answer is compared instead of two.
    const pair_case cases[] = {
        {"agree", final_success(wins, 0, 1, false), final_success(wins), 0, 2},
        {"a refuted move", final_success(extra, 0, 1, false), final_success(wins), 1, 2},
        {"nothing found", none, final_success(wins), 1, 2},
        {"a move missed", final_success(json::array({wins.back()}), 0, 1, false), final_success(wins),
         static_cast<int>(wins.size()) - 1, 2},
        {"aborted", json{{"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}},
         final_success(wins), 0, 1},
    };
    for (const pair_case& c : cases) {
        const vakfuzz::pair_outcome o = vakfuzz::compare_pair(p, answer(c.staged), answer(c.core));
        EXPECT_EQ(static_cast<int>(o.faults.size()), c.faults) << c.name << ": " << o.outcome;
        EXPECT_EQ(o.compared, c.compared) << c.name;
        for (const auto& f : o.faults) EXPECT_EQ(f.kind, fault_kind::differential);
    }
}

// Two solvers on one request made by extract: a fault only when both read
// it to its end and their moves or stages differ; a run stopped at its bound,
// stopped early or refused is never compared.
TEST(FuzzDifferential, ExtractPairsComparedWhenBothFinish) {
    auto answer = [](const json& end) {
        vakfuzz::verdict v;
        v.end = end;
        return v;
    };
    // Three ways to say that nothing was found: hantei 12, hantei 13 and a success with an empty
    // list. The comparison must treat them as equal.
    const json none = {{"hantei", 12}, {"reason", "execution failed"}, {"result", "failure"}, {"target", false}};
    const json none_13 = {{"hantei", 13}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}};
    const json empty_list = final_success(json::array(), 16, 12);
    // Stopped at the bound with a move in hand. The list may be short, so it cannot be held
    // against the other solver.
    const json bounded_moves = {
        {"exsts", 16}, {"hantei", 1}, {"result", "aborted"}, {"target", false}, {"win_positions", {5}}};
    const json bounded_none = {
        {"exsts", 16}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", false}};
    // It reads as a success, but the added reason marks a search that ended early, so the result
    // word alone does not show that a run finished.
    json stopped_early = final_success({5}, 16);
    stopped_early["reason"] = "execution failed";
    const json memo_full = {{"hantei", 9}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}};
    const json refused = {{"reason", "initialization failed"}, {"result", "failure"}, {"target", false}};
    struct extract_pair_case {
        const char* name;
        json staged, core;
        int faults;
        // compared is 1 when the pair was set side by side and 0 when either end rules that out.
        int compared;
    };
    // The pass counts as a move, so leaving out -1 is a difference. The stage matters even when
    // the moves agree. In the rows from "bounded" on, the answers differ or one is absent, yet no
    // fault may be raised, since one of the two did not finish.
    const extract_pair_case cases[] = {
        {"the same moves", final_success({5, 9, -1}, 16), final_success({5, 9, -1}, 16), 0, 1},
        {"a move more", final_success({5, 9, 12}, 16), final_success({5, 9}, 16), 1, 1},
        {"the pass missing", final_success({5, 9}, 0), final_success({5, 9, -1}, 0), 1, 1},
        {"one move each", final_success({5}, 16), final_success({9}, 16), 1, 1},
        {"the same moves at another stage", final_success({5}, 1, 2), final_success({5}, 0), 1, 1},
        {"nothing found against moves", none, final_success({43}, 0), 1, 1},
        {"moves against nothing found", final_success({43}, 0), none_13, 1, 1},
        {"nothing found in both forms", none, empty_list, 0, 1},
        {"nothing found by both", none, none_13, 0, 1},
        {"the staged run bounded with moves", bounded_moves, final_success({9}, 16), 0, 0},
        {"the core bounded without moves", final_success({9}, 16), bounded_none, 0, 0},
        {"stopped early with moves", stopped_early, final_success({9}, 16), 0, 0},
        {"the memo full", final_success({9}, 16), memo_full, 0, 0},
        {"the staged solver refuses", refused, final_success({9}, 16), 0, 0},
        {"no end line", final_success({9}, 16), nullptr, 0, 0},
    };
    for (const extract_pair_case& c : cases) {
        const vakfuzz::pair_outcome o = vakfuzz::compare_solvers(answer(c.staged), answer(c.core));
        EXPECT_EQ(static_cast<int>(o.faults.size()), c.faults) << c.name << ": " << o.outcome;
        EXPECT_EQ(o.compared, c.compared) << c.name << ": " << o.outcome;
        for (const auto& f : o.faults) EXPECT_EQ(f.kind, fault_kind::differential) << c.name;
        // rfind with position 0 tests for a prefix, so the outcome text must begin with these
        // words exactly when nothing was compared.
        EXPECT_EQ(o.outcome.rfind("not compared", 0) == 0, c.compared == 0) << c.name << ": " << o.outcome;
    }
    // The bound is told apart from other ends.
    EXPECT_EQ(vakfuzz::read_finished(answer(bounded_moves)).why, "bounded");
    EXPECT_EQ(vakfuzz::read_finished(answer(bounded_none)).why, "bounded");
    EXPECT_EQ(vakfuzz::read_finished(answer(refused)).why, "refused");
}

// ---------------------------------------------------------------- the runner

// Pieces go out at their times; a piece that waits for the search is dropped
// once the end line was read, with the rest of its line; the times of the
// writes and of the output lines are kept.
TEST(FuzzRunner, TimedPlans) {
    // The script only echoes, so no end line is ever seen, and the abort piece goes out although
    // it is meant for a running search.
    const std::vector<input_piece> plan = {{0, "{\"a\":", false, false},
                                           {0.3, "1}\n", false, true},
                                           {0.4, "{\"abort\":", true, false},
                                           {0.4, "true}\n", false, true},
                                           {0.5, "{\"b\":2}\n", false, false}};
    // Echoes what it reads, line by line.
    const child_result r = sh_plan("while read l; do echo \"$l\"; done", plan);
    // in records what was really written, so this shows that the split lines were put together in
    // order and nothing was dropped.
    EXPECT_EQ(r.in, "{\"a\":1}\n{\"abort\":true}\n{\"b\":2}\n");
    EXPECT_EQ(r.out, r.in);
    ASSERT_EQ(r.line_times.size(), 3u);
    // The first line is complete only with its second piece at 0.3 s, so its echo cannot come
    // sooner; the small slack allows for rounding of the clock.
    EXPECT_GE(r.line_times[0], 0.29);
    // written_at takes an offset into in. The word true lies in the piece sent at 0.4 s, and
    // offset 2 below lies in the piece sent at once.
    EXPECT_GE(vakfuzz::written_at(r, r.in.find("true")), 0.39);
    EXPECT_LT(vakfuzz::written_at(r, 2), 0.25);

    // An end line read before the abort's time drops it, and later pieces go
    // out at once.
    const std::vector<input_piece> ends = {{0, line(sound_request()), false, false},
                                           {5, "{\"abo", true, false},
                                           {5, "rt\":true}\n", false, true},
                                           {5, "{\"tejun\":[]}\n", false, false}};
    const child_result e = sh_plan(
        "read req; printf '%s\\n' '" + final_success({1}).dump() + "'; while read l; do echo \"$l\"; done", ends);
    // The pieces are planned for 5 s, so ending before 4 s shows that the runner stopped waiting
    // once it had the end line.
    EXPECT_LT(e.seconds, 4);
    // Both halves of the abort are missing: the second is not marked for a search itself, but it
    // continues a dropped line, and sent alone it would be broken input. The move line after it
    // still goes out.
    EXPECT_EQ(e.in, line(sound_request()) + "{\"tejun\":[]}\n");
    // The time at which the end line was read; it is negative when none was seen.
    EXPECT_GE(e.end_seen, 0);

    // More input than a pipe holds, read whole; a reader that stops early
    // takes no more, and the run ends.
    const std::string input(std::size_t{3} << 20, 'x');
    const child_result all = sh("wc -c", input);
    EXPECT_EQ(std::stoul(all.out), input.size());
    // head leaves after ten bytes, so the pipe closes while the runner still has input to write;
    // that must neither kill the test nor make it wait for the time limit.
    const child_result early = sh("head -c 10 >/dev/null; echo done", input);
    EXPECT_FALSE(early.timed_out);
    EXPECT_EQ(early.out, "done\n");
}

TEST(FuzzRunner, SavedRunsReadBack) {
    // The fields hold values other than plain defaults, so one that is lost in saving shows up
    // when it is read back.
    vakfuzz::planned_run run;
    run.label = "solve: grown, staged";
    run.args = {"--mode", "solve"};
    // 33.5 and 1.5 are exact in binary, so the times can be compared for equality after the round
    // trip.
    run.timeout = 33.5;
    run.extract_codes = true;
    // The second piece holds a zero byte and a byte that is not valid UTF-8. Its length is given
    // because a string built from the literal alone would stop at the zero.
    run.pieces = {{0, "{\"x\":\"\\u0000\"}\n", false, false},
                  {1.5, std::string("\0\xff\n", 3), true, false},
                  {1.5, "z", false, true}};
    const auto file = std::filesystem::path(::testing::TempDir()) / "fuzz-run-test.run";
    vakfuzz::save_run(file, run);
    const vakfuzz::planned_run back = vakfuzz::load_run(file);
    EXPECT_EQ(back.label, run.label);
    EXPECT_EQ(back.args, run.args);
    EXPECT_EQ(back.timeout, run.timeout);
    EXPECT_TRUE(back.extract_codes);
    // Asserted before the loop, which indexes both lists by the length of the saved one.
    ASSERT_EQ(back.pieces.size(), run.pieces.size());
    for (std::size_t i = 0; i < run.pieces.size(); ++i) {
        EXPECT_EQ(back.pieces[i].bytes, run.pieces[i].bytes);
        EXPECT_EQ(back.pieces[i].at, run.pieces[i].at);
        EXPECT_EQ(back.pieces[i].while_searching, run.pieces[i].while_searching);
        EXPECT_EQ(back.pieces[i].continues, run.pieces[i].continues);
    }
    // Raw input: a solve run written at once.
    { std::ofstream(file, std::ios::binary) << "{\"a\":1}\n"; }
    // The file now holds bare input in place of a saved run, so load_run has to supply the
    // arguments itself.
    const vakfuzz::planned_run raw = vakfuzz::load_run(file);
    EXPECT_EQ(raw.args, kSolve);
    EXPECT_EQ(raw.input(), "{\"a\":1}\n");
    std::filesystem::remove(file);
}

// ---------------------------------------------------------------- inputs

TEST(FuzzCases, SameSeedSameBytes) {
    // The indices are asked for out of sequence, so a case must depend on its seed and index and
    // not on the cases made before it.
    for (std::uint64_t i : {0u, 1u, 77u, 2999u}) {
        const vakfuzz::solve_case a = vakfuzz::make_solve_case(1, i), b = vakfuzz::make_solve_case(1, i);
        EXPECT_EQ(a.input, b.input) << i;
        EXPECT_EQ(a.steps, b.steps) << i;
    }
    // Either number alone must change the input: first the seed differs, then the index.
    EXPECT_NE(vakfuzz::make_solve_case(1, 5).input, vakfuzz::make_solve_case(2, 5).input);
    EXPECT_NE(vakfuzz::make_solve_case(1, 5).input, vakfuzz::make_solve_case(1, 6).input);
    for (std::uint64_t i = 0; i < 200; ++i) {
        const vakfuzz::fuzz_case a = vakfuzz::make_case(1, i), b = vakfuzz::make_case(1, i);
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.steps, b.steps) << i;
        // The counts of runs, and below of pieces, are asserted because the loops index both cases
        // by the first one's length.
        ASSERT_EQ(a.runs.size(), b.runs.size()) << i;
        for (std::size_t k = 0; k < a.runs.size(); ++k) {
            EXPECT_EQ(a.runs[k].args, b.runs[k].args) << i;
            EXPECT_EQ(a.runs[k].input(), b.runs[k].input()) << i;
            ASSERT_EQ(a.runs[k].pieces.size(), b.runs[k].pieces.size()) << i;
            for (std::size_t q = 0; q < a.runs[k].pieces.size(); ++q)
                EXPECT_EQ(a.runs[k].pieces[q].at, b.runs[k].pieces[q].at) << i;
        }
    }
    // The sameness checks above would also pass for a generator that ignored its seed; this one
    // would not.
    EXPECT_NE(vakfuzz::make_case(1, 5).runs[0].input(), vakfuzz::make_case(2, 5).runs[0].input());
}

// The first thousand inputs of the mutated solve cases reach every seed
// problem and the kinds of input they are for (values nested 20000 deep among
// them).
TEST(FuzzCases, BatchReachesEveryKind) {
    // One counter for each seed problem, in the order of seed_names().
    std::vector<int> seeds(vakfuzz::seed_names().size());
    int nul = 0, long_line = 0, control = 0, after_value = 0, wild = 0, tame = 0, inconsistent = 0, nesting = 0,
        deep = 0;
    for (std::uint64_t i = 0; i < 1000; ++i) {
        const vakfuzz::solve_case c = vakfuzz::make_solve_case(1, i);
        ASSERT_FALSE(c.steps.empty());
        // The first step names the seed the case grew from; the comparison adds 0 or 1.
        for (std::size_t s = 0; s < seeds.size(); ++s) seeds[s] += c.steps[0] == "seed: " + vakfuzz::seed_names()[s];
        nul += c.input.find('\0') != std::string::npos;
        std::size_t longest = 0;
        // Finds the longest line. The rest after the last line feed counts as a line too, ending
        // at the end of the input.
        for (std::size_t at = 0; at < c.input.size();) {
            std::size_t lf = c.input.find('\n', at);
            if (lf == std::string::npos) lf = c.input.size();
            longest = std::max(longest, lf - at);
            at = lf + 1;
        }
        // Counts cases with a line past one mebibyte, the length the program is meant to refuse.
        long_line += longest > (std::size_t{1} << 20);
        // The brackets in the input itself are counted, so this does not rest on the step text
        // alone to show that deep nesting was written.
        deep += std::count(c.input.begin(), c.input.end(), '[') > 10000;
        control += c.input.find_first_of("\x01\x07\x1b\x1f") != std::string::npos;
        // One case can have several steps, so these totals count steps and may exceed the number
        // of cases.
        for (const std::string& s : c.steps) {
            after_value += s.find("after the value") != std::string::npos;
            wild += s.rfind("wild ", 0) == 0;
            tame += s.rfind("point codes", 0) == 0 || s.rfind("code block", 0) == 0;
            inconsistent += s.find("colours swapped") != std::string::npos ||
                            s.find("empty point coded a stone") != std::string::npos;
            nesting += s.find("nesting") != std::string::npos;
        }
    }
    // The floors lie well above zero, so that a small change in the generator's odds does not let
    // a seed problem all but vanish unnoticed.
    for (std::size_t s = 0; s < seeds.size(); ++s) EXPECT_GT(seeds[s], 20) << vakfuzz::seed_names()[s];
    EXPECT_GT(nul, 20);
    EXPECT_GT(long_line, 10);
    EXPECT_GT(control, 20);
    EXPECT_GT(after_value, 20);
    EXPECT_GT(wild, 200);
    EXPECT_GT(tame, 100);
    EXPECT_GT(inconsistent, 50);
    EXPECT_GT(nesting, 5);
    // A single deep case in the thousand is enough.
    EXPECT_GT(deep, 0);
}

// The first two thousand cases of a seed reach every kind of case, every
// abort time, the staged solver on regions near and past its limit, whole
// boards, both seki switches of the differential pairs, every edit type,
// every kind of score board and every outcome of the command line.
TEST(FuzzCases, CampaignReachesEveryKind) {
    std::map<vakfuzz::case_kind, int> kinds;
    std::vector<std::string> steps;
    std::map<int, int> outcomes;
    int near_limit = 0, past_limit = 0, staged = 0, core = 0, seki[2] = {0, 0};
    for (std::uint64_t i = 0; i < 2000; ++i) {
        const vakfuzz::fuzz_case c = vakfuzz::make_case(1, i);
        ++kinds[c.kind];
        // The steps of all the cases are pooled, and count() below looks through them by their
        // opening words.
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        // sekiiki is used as the index, so it has to be 0 or 1 in a solve pair.
        if (c.kind == vakfuzz::case_kind::solve_pair) ++seki[c.pair.sekiiki];
        for (const vakfuzz::planned_run& run : c.runs) {
            // The outcome is worked out by the same model that the judge uses, so no program is
            // run here.
            if (c.kind == vakfuzz::case_kind::command_line) ++outcomes[vakfuzz::model_command_line(run.args).what];
            if (run.args != kSolve) continue;
            // The first line of a solve run is its request; what follows are aborts and moves.
            const vakfuzz::solve_view q = vakfuzz::view_solve_request(vakfuzz::lines_of(run.input())[0]);
            // Mutated requests may have no readable flag, and those belong to neither solver.
            if (!q.flag_known) continue;
            ++(q.flag ? core : staged);
            // Regions of 58 to 63 points are near the staged solver's limit and those of 64 or
            // more are past it. The core's requests are left out of both counts.
            if (!q.flag && q.region_points >= 58 && q.region_points <= 63) ++near_limit;
            if (!q.flag && q.region_points > 63) ++past_limit;
        }
    }
    // Matches the start of a step, so steps that go on with a number, such as "grown region of ",
    // are counted together.
    auto count = [&](const std::string& start) {
        return std::count_if(steps.begin(), steps.end(), [&](const std::string& s) { return s.rfind(start, 0) == 0; });
    };
    // Reading a missing kind through the map's brackets gives 0, so a kind that was not made fails
    // here instead of being passed over.
    for (int k = 0; k < vakfuzz::kCaseKinds; ++k)
        EXPECT_GT(kinds[static_cast<vakfuzz::case_kind>(k)], 50)
            << vakfuzz::case_kind_name(static_cast<vakfuzz::case_kind>(k));
    // These texts must match the generator's step wording; renaming a step there makes its count
    // drop to zero here.
    for (const char* s : {"abort with the request",
                          "abort at 0.3 s",
                          "abort at 0.9 s",
                          "abort at 1.6 s",
                          "abort at 2.5 s",
                          "abort at 4.0 s",
                          "no abort",
                          "odd abort",
                          "lines in pieces",
                          "grown region of ",
                          "whole ",
                          "both solvers",
                          "rule switches",
                          "excluded moves",
                          "goal points",
                          "random game ",
                          "finished game ",
                          "grown problem's board ",
                          "random cells ",
                          "unfinished game ",
                          "board of ",
                          "odd cell values",
                          "odd position",
                          "edit without a key",
                          "tiny problem ",
                          "the README's solve options",
                          "solve options ",
                          "command line:",
                          "no input",
                          "target off the board",
                          "example board ",
                          "whole-board case's board "})
        EXPECT_GT(count(s), 5) << s;
    // A higher floor than in the list above, since input split into pieces is meant to be common.
    EXPECT_GT(count("lines in pieces"), 100);
    EXPECT_GT(near_limit, 20);
    EXPECT_GT(past_limit, 5);
    EXPECT_GT(staged, 300);
    EXPECT_GT(core, 300);
    EXPECT_GT(seki[0], 50);
    EXPECT_GT(seki[1], 50);
    // The outcome values are taken as consecutive from help to no_mode, so a new one placed
    // between them is checked as well.
    for (int w = vakfuzz::command_outcome::help; w <= vakfuzz::command_outcome::no_mode; ++w)
        EXPECT_GT(outcomes[w], 5) << w;
}

// A chain's solve requests: extract's first line, the options, the answer's
// codes and flag (and the other flag when both run); none after a failure.
TEST(FuzzCases, SolveRequestsFromExtractAnswers) {
    vakfuzz::fuzz_case c;
    // Takes the first case that chains into both solvers. The loop has no upper limit, so it
    // relies on the generator to make one.
    for (std::uint64_t i = 0; c.kind != vakfuzz::case_kind::solve_from_extract || !c.chain_both_flags; ++i)
        c = vakfuzz::make_case(1, i);
    const json first = json::parse(vakfuzz::lines_of(c.runs[0].input())[0]);
    // The answer is made by hand, so the test does not need extract to run or to succeed.
    json answer = {{"result", "success"}, {"target", true}, {"mstt", std::vector<int>(362, -1)}};
    const std::vector<vakfuzz::planned_run> runs = vakfuzz::chain_runs(c, answer, {});
    ASSERT_EQ(runs.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const json req = json::parse(vakfuzz::lines_of(runs[k].input())[0]);
        // Board, target and player must come from the line sent to extract, while the codes come
        // from its answer and the detail from the case's options.
        EXPECT_EQ(req["board_arrangement"], first["board_arrangement"]);
        EXPECT_EQ(req["target_stone"], first["target_stone"]);
        EXPECT_EQ(req["player_on_move"], first["player_on_move"]);
        EXPECT_EQ(req["mstt"], answer["mstt"]);
        EXPECT_EQ(req["detail"], c.chain_options["detail"]);
        // The answer's flag is true, so the first request repeats it and the second carries the
        // other one.
        EXPECT_EQ(req["target_flag"], k == 0);
        EXPECT_TRUE(runs[k].extract_codes);
    }
    // The same chain with only the result changed, so the empty list is due to the failure.
    answer["result"] = "failure";
    EXPECT_TRUE(vakfuzz::chain_runs(c, answer, {}).empty());
}

// An extract pair's requests: the extract line's board, target and the answer's
// codes; each request twice, the staged solver's then the core's, the same
// but for "target_flag"; both sides to move, seki as life and as death on
// each; masks only on board points and the pass; a clean abort at the bound.
// No request from a failure, from a region with more empty points than the
// pairs take, or with a frame of the target's colour.
TEST(FuzzCases, ExtractPairRequests) {
    vakfuzz::fuzz_case c;
    // As above, this takes the first case of its kind and counts on one turning up.
    for (std::uint64_t i = 0; c.kind != vakfuzz::case_kind::solve_extract_pair; ++i) c = vakfuzz::make_case(1, i);
    ASSERT_EQ(c.runs.size(), 1u);
    EXPECT_EQ(c.runs[0].args, kExtract);
    const json first = json::parse(vakfuzz::lines_of(c.runs[0].input())[0]);
    const std::vector<int> cells = first["board_arrangement"].get<std::vector<int>>();
    // nn is both the number of points and the index that stands for the pass in a mask.
    const int nn = static_cast<int>(cells.size()), target = first["target_stone"].get<int>();
    // The helper below codes the target as a stone, which holds only if the board has one there.
    ASSERT_NE(cells[target], 0);
    // A region of the target and the first `empty` empty points.
    auto answer_with = [&](int empty, int frame_kind) {
        // Points outside the region keep -1. The first empty points get 0 and the last of them
        // gets frame_kind: asked for 3 with kind 4, the codes are 0, 0, 4. With frame_kind 0 the
        // whole region is plain.
        std::vector<int> codes(static_cast<std::size_t>(nn), -1);
        codes[target] = 1;
        for (int p = 0; p < nn && empty > 0; ++p)
            if (cells[p] == 0) {
                codes[p] = empty-- > 1 ? 0 : frame_kind;
            }
        return json{{"result", "success"}, {"target", false}, {"mstt", codes}};
    };
    int empty_points = 0;
    for (const int v : cells) empty_points += v == 0;
    // A later check asks for one more than kPairEmptyPoints, so the board must have that many to
    // give; otherwise the region would come out smaller than asked.
    ASSERT_GT(empty_points, vakfuzz::kPairEmptyPoints);
    const vakfuzz::case_limits lim;
    // Exactly at the limit, which must still be accepted.
    const json answer = answer_with(vakfuzz::kPairEmptyPoints, 0);
    const std::vector<vakfuzz::planned_run> runs = vakfuzz::extract_pair_runs(c, answer, lim);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(4 * vakfuzz::kPairRequests));
    std::set<int> players;
    std::set<std::pair<int, bool>> seki;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].args, kSolve);
        EXPECT_TRUE(runs[k].extract_codes);
        // The first piece is the request and the second the abort.
        ASSERT_EQ(runs[k].pieces.size(), 2u);
        EXPECT_EQ(runs[k].pieces[1].bytes, "{\"abort\":true}\n");
        EXPECT_EQ(runs[k].pieces[1].at, lim.pair_bound);
        // Being meant for a running search, the abort is dropped when the solver answers before
        // the bound.
        EXPECT_TRUE(runs[k].pieces[1].while_searching);
        json req = json::parse(vakfuzz::lines_of(runs[k].input())[0]);
        // The codes are judged as coming from extract, the reading under which edge classes on
        // points are allowed.
        const vakfuzz::solve_view q = vakfuzz::view_solve_request(req.dump(), true);
        EXPECT_TRUE(q.sound) << q.why_unsound;
        EXPECT_EQ(req["board_arrangement"], first["board_arrangement"]);
        EXPECT_EQ(req["target_stone"], first["target_stone"]);
        EXPECT_EQ(req["mstt"], answer["mstt"]);
        // Even places hold the staged solver's request and odd places the core's, the order on
        // which comparing neighbours below depends.
        EXPECT_EQ(req["target_flag"], k % 2 == 1);
        // Equal to nn is allowed, since that entry is the pass.
        for (const int m : q.mask) EXPECT_LE(m, nn);
        players.insert(req["player_on_move"].get<int>());
        seki.insert({req["player_on_move"].get<int>(), req["sekiiki"].get<bool>()});
        if (k % 2 == 0) continue;
        json staged = json::parse(vakfuzz::lines_of(runs[k - 1].input())[0]);
        // With the flag made equal, the two requests must match in full, so a difference between
        // the answers can be put down to the solvers.
        staged["target_flag"] = true;
        EXPECT_EQ(staged, req) << k;
    }
    EXPECT_EQ(players, (std::set<int>{1, 2}));
    // Two players with two seki switches make four pairs, so none of the combinations is missing.
    EXPECT_EQ(seki.size(), 4u);
    // One empty point over the limit is enough for no request to be made.
    EXPECT_TRUE(vakfuzz::extract_pair_runs(c, answer_with(vakfuzz::kPairEmptyPoints + 1, 0), lim).empty());
    // This call and the next differ in one code on one point, 5 against 4: the first yields no
    // requests and the second the full number.
    EXPECT_TRUE(vakfuzz::extract_pair_runs(c, answer_with(10, 5), lim).empty());
    EXPECT_EQ(vakfuzz::extract_pair_runs(c, answer_with(10, 4), lim).size(), runs.size());
    json failure = answer;
    failure["result"] = "failure";
    EXPECT_TRUE(vakfuzz::extract_pair_runs(c, failure, lim).empty());
}

// The boards behind the cases: legal positions, and regions whose strings
// all breathe as the solvers see them.
TEST(FuzzCases, BoardsAndRegions) {
    // A fixed start for the generator, so the boards and regions below are the same on each run.
    vakfuzz::rng_t r{7};
    // The example boards as their files hold them, and grown around their stones.
    const std::vector<vakfuzz::whole_board> boards = vakfuzz::example_boards();
    ASSERT_EQ(boards.size(), 3u);
    // One column for each example board: its side, its number of stones and the value at point 0.
    const int sides[] = {19, 19, 9}, stones[] = {41, 21, 21}, corners[] = {1, 0, 0};
    for (std::size_t k = 0; k < boards.size(); ++k) {
        EXPECT_EQ(boards[k].n, sides[k]) << k;
        EXPECT_EQ(std::count_if(boards[k].cells.begin(), boards[k].cells.end(), [](int v) { return v != 0; }),
                  stones[k])
            << k;
        EXPECT_EQ(boards[k].cells[0], corners[k]) << k;
        const vakfuzz::whole_board grown = vakfuzz::grown_board(r, boards[k], 30);
        int added = 0;
        // Counts the points that were empty and now hold a stone. Stones of the example that were
        // captured on the way do not lower the count.
        for (std::size_t p = 0; p < grown.cells.size(); ++p) added += boards[k].cells[p] == 0 && grown.cells[p] != 0;
        // Thirty is what is asked for; more than ten is what must be there.
        EXPECT_GT(added, 10) << k;
    }
    for (int k = 0; k < 40; ++k) {
        const int n = static_cast<int>(r.range(5, 19));
        const std::vector<vakfuzz::whole_board> examples = vakfuzz::example_boards();
        for (const vakfuzz::whole_board& b :
             {vakfuzz::random_game(r, n, n * n / 2), vakfuzz::finished_game(r, n),
              vakfuzz::grown_board(r, examples[r.below(examples.size())], static_cast<int>(r.range(0, 60)))}) {
            // The side is read from the board, since a grown example keeps its own side and not
            // the n drawn above.
            const int bn = b.n;
            ASSERT_EQ(b.cells.size(), static_cast<std::size_t>(bn * bn));
            // Every string has a liberty.
            for (int p = 0; p < bn * bn; ++p) {
                if (!b.cells[p]) continue;
                // The liberties are looked up here by hand from the string's points, as a check
                // that does not lean on liberty_count.
                const auto s = vakfuzz::string_at(b, p);
                bool free = false;
                for (const int q : s)
                    for (const int d : {-bn, bn, -1, 1}) {
                        const int t = q + d;
                        // A step to the side must stay in its row: with bn 5, from point 4 a step
                        // of +1 gives 5, which is row 1 and no neighbour.
                        if (t < 0 || t >= bn * bn || ((d == 1 || d == -1) && t / bn != q / bn)) continue;
                        free = free || b.cells[t] == 0;
                    }
                EXPECT_TRUE(free) << "string without a liberty at " << p;
                // The helper must agree with the hand search on whether the string has a liberty
                // at all.
                EXPECT_EQ(vakfuzz::liberty_count(b, p) > 0, free) << p;
            }
        }
        // Sizes from 20 to 70 reach past the 63 points counted above as the staged solver's limit.
        const vakfuzz::region_problem pr = vakfuzz::grown_region(r, 19, static_cast<int>(r.range(20, 70)));
        // The codes go in as coming from extract, hence the last argument, and the rule switches
        // are off, so the soundness rests on the grown board, its target and its codes.
        const vakfuzz::solve_view q = vakfuzz::view_solve_request(json{{"board_arrangement", pr.cells},
                                                                       {"target_stone", pr.target},
                                                                       {"player_on_move", 1},
                                                                       {"mstt", pr.codes},
                                                                       {"detail", "normal"},
                                                                       {"yosekou", 1},
                                                                       {"sekiiki", false},
                                                                       {"tlchka", false},
                                                                       {"tlchkb", false},
                                                                       {"tlchkc", false},
                                                                       {"tlchkp", false},
                                                                       {"tlchkq", false},
                                                                       {"target_flag", false},
                                                                       {"sg", json::array()}}
                                                                      .dump(),
                                                                  true);
        EXPECT_TRUE(q.sound) << q.why_unsound;
        // The generator and the reader of requests count the region separately, and both must
        // arrive at the same number.
        EXPECT_EQ(q.region_points, pr.region_points);
    }
}

}  // namespace
