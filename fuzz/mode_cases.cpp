// The generators of the fuzzer's cases, one per kind, and the timed plans
// their runs are written on.
#include "fuzz/mode_cases.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "fuzz/boards.h"
#include "fuzz/judge.h"
#include "fuzz/protocol_cases.h"
#include "fuzz/rng.h"
#include "tests/support/tiny_problems.h"

namespace vakfuzz {

namespace {

using json = nlohmann::json;

// The times an abort is sent at, after the request (seconds); the abort poll
// looks once a second.
const double kAbortTimes[] = {0.3, 0.9, 1.6, 2.5, 4.0};

// ---------------------------------------------------------------- timed plans

// A line written in one piece, or in two to four with short pauses between
// them (a line that arrives in pieces); the pieces after the first follow the
// first's fate.
void add_line(std::vector<input_piece>& pieces, rng_t& r, double at, const std::string& line, bool while_searching,
              bool split) {
    // A line of under four bytes goes out whole even when splitting is asked for. Longer ones are
    // cut at random places, and the first piece alone can carry the while_searching mark.
    if (!split || line.size() < 4) {
        pieces.push_back({at, line, while_searching, false});
        return;
    }
    const long long parts = r.range(2, 4);
    std::vector<std::size_t> cuts;
    // Cuts fall between 1 and size - 1, so neither the first nor the last piece can be empty. For
    // a 10-byte line they lie in 1..9. Two equal draws would make an empty piece in the middle,
    // which is why the list is sorted and made unique; a line may thus end up in fewer pieces than
    // `parts`.
    for (long long i = 1; i < parts; ++i) cuts.push_back(1 + r.below(line.size() - 1));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::size_t from = 0;
    double t = at;
    // The loop runs once more than there are cuts, and the extra turn takes the tail. With 10
    // bytes and cuts at 3 and 7 the pieces are bytes 0-2, 3-6 and 7-9.
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t to = i < cuts.size() ? cuts[i] : line.size();
        pieces.push_back({t, line.substr(from, to - from), i == 0 && while_searching, i > 0});
        // A pause lies between 0.03 s and just under 0.25 s, so a line in four pieces is spread
        // over less than 0.75 s.
        t += 0.03 + 0.22 * static_cast<double>(r.below(100)) / 100.0;
        from = to;
    }
}

// Takes the largest time, not the time of the last element, so it holds for a list whose pieces
// are not in time order. An empty list gives 0.
double last_time(const std::vector<input_piece>& pieces) {
    double t = 0;
    for (const input_piece& p : pieces) t = std::max(t, p.at);
    return t;
}

// A solve run's input: the request, lines sent before the abort (the poll
// keeps them for the replies), the abort (with the request, at one of the
// times above, or none), the reply lines; a search that has not ended by the
// safety time gets a clean abort. `small`: the problem may be left to finish
// by itself.
struct solve_plan {
    std::string request;  // no line feed
    // solve_run writes these strings as they stand, so they must bring their own line feed, while
    // it adds one to `request`.
    std::vector<std::string> early, replies;
    std::string abort = "{\"abort\":true}\n";
    // Tells solve_run that `abort` will not stop the search, so that it plans a clean abort at the
    // safety time as well.
    bool odd_abort = false;
    bool no_last_line_feed = false;
};

// Turns a plan into timed pieces: the request at 0, the early lines before the abort, then the
// abort and the replies. The choices drawn here are appended to `steps`, so the case's description
// tells how its lines were sent as well as what they hold.
planned_run solve_run(rng_t& r, const solve_plan& plan, bool small, const std::string& label,
                      std::vector<std::string>& steps, const case_limits& lim) {
    planned_run run;
    run.label = label;
    run.args = {"--mode", "solve"};
    // One draw settles splitting for the whole run. The clean abort at the safety time is the
    // exception: it is passed with splitting off and goes out in one piece.
    const bool split = r.chance(15);
    if (split) steps.push_back("lines in pieces");
    // 0: the abort with the request; 1..5: at kAbortTimes; 6: none.
    const int when = small ? r.weighted({30, 12, 12, 10, 7, 4, 25}) : r.weighted({30, 25, 20, 12, 8, 5, 0});
    // A `when` of 3 reads kAbortTimes[2], 1.6 s; 0 and 6 leave `at` at 0. A run that is not
    // `small` gives choice 6 a weight of 0, so a large problem is not left to finish without a
    // planned abort.
    const double at = when >= 1 && when <= 5 ? kAbortTimes[when - 1] : 0;
    // Three characters are enough for the text because the times have one digit before the point
    // and one after it: 1.6 becomes "1.600000" and is cut to "1.6". A new time such as 12.5 would
    // be shortened to "12.".
    steps.push_back(when == 0   ? "abort with the request"
                    : when == 6 ? "no abort"
                                : "abort at " + std::to_string(at).substr(0, 3) + " s");
    add_line(run.pieces, r, 0, plan.request + "\n", false, split);
    // An early line is placed at 0 to 99 hundredths of the abort's time: with the abort at 2.5 s
    // and a draw of 40 it is written at 1.0 s. The draws are independent, so these lines can come
    // out of time order, and the pass at the end of the function raises the times that fall back.
    for (const std::string& line : plan.early)
        add_line(run.pieces, r, when == 0 ? 0 : at * static_cast<double>(r.below(100)) / 100.0, line, false, split);
    // Without an abort the replies are written at time 0, right behind the request, and wait in
    // the input until the search is over. The clean abort at the safety time is marked
    // while_searching, since it is meant for a search that has not ended by then.
    if (when == 6) {
        for (const std::string& line : plan.replies) add_line(run.pieces, r, 0, line, false, split);
        add_line(run.pieces, r, lim.safety_abort, "{\"abort\":true}\n", true, false);
    } else {
        // With `when` 0 the abort belongs to the input in any case and is not tied to the search.
        // Sent later, it is marked while_searching.
        add_line(run.pieces, r, at, plan.abort, when != 0, split);
        for (const std::string& line : plan.replies) add_line(run.pieces, r, at, line, false, split);
        // An odd abort aborts nothing: a clean one follows.
        if (plan.odd_abort) add_line(run.pieces, r, lim.safety_abort, "{\"abort\":true}\n", true, false);
    }
    // A last piece marked while_searching keeps its line feed. The clean abort at the safety time
    // is such a piece, so no_last_line_feed changes nothing in a run that ends with it. The empty
    // test must come before back() is read.
    if (plan.no_last_line_feed && !run.pieces.back().while_searching && !run.pieces.back().bytes.empty() &&
        run.pieces.back().bytes.back() == '\n')
        run.pieces.back().bytes.pop_back();
    // Pieces are written in order: a later piece's time is at least the one before.
    for (std::size_t i = 1; i < run.pieces.size(); ++i)
        run.pieces[i].at = std::max(run.pieces[i].at, run.pieces[i - 1].at);
    // The bound adds up the parts of the run: the time for solving, the time of the last piece,
    // the time an abort may take, and a share for each early line and reply. With the last piece
    // at 2.5 s and two replies it is solve + 2.5 + abort_bound + 2 * reply.
    run.timeout = lim.solve + last_time(run.pieces) + lim.abort_bound +
                  lim.reply * static_cast<double>(plan.early.size() + plan.replies.size());
    return run;
}

// ---------------------------------------------------------------- solve requests

// Solve options: a detail mode, a memory budget (mostly the default or 16 MiB
// and more, now and then a small one), a mode word, the seki switch, the rule
// switches of the question stages, goal points and excluded moves.
json solve_options(rng_t& r, int n, const std::vector<int>& codes, const std::vector<int>& cells,
                   std::vector<std::string>& steps) {
    // Holds the options alone; problem_request adds the board, target, side to move and codes.
    // `codes` needs n * n entries, and `cells` is read only at points whose code is not negative,
    // so a caller without a problem can pass codes of -1 throughout.
    json o;
    o["detail"] = r.pick<const char*>({"normal", "normal", "speed", "detail"});
    // The first choice leaves "memory" out, so the host takes its own budget. The second gives 16
    // MiB (16777216) or more, where the judge counts a full memo as a fault; the third stays below
    // that, where a full memo is allowed.
    const int memory = r.weighted({45, 40, 15});
    if (memory == 1) o["memory"] = r.pick<long long>({16777216, 33554432, 100000000, 268435456, 1073741824});
    else if (memory == 2) o["memory"] = r.pick<long long>({100000, 1000000, 4000000, 10000000});
    o["yosekou"] = r.range(0, 3);
    o["sekiiki"] = r.chance(50);
    // The five switches are written in either case, as false when `rules` is off. When it is on,
    // each is drawn by itself, so a request noted as having rule switches can still carry five
    // false ones.
    const bool rules = r.chance(30);
    for (const char* key : {"tlchka", "tlchkb", "tlchkc", "tlchkp", "tlchkq"}) o[key] = rules && r.chance(50);
    if (rules) steps.push_back("rule switches");
    const int nn = n * n;
    std::vector<int> empty, stones;
    for (int p = 0; p < nn; ++p) {
        // The low three bits are the code's class and the higher bits are ignored here: a code of
        // 11 has class 3 and counts as empty. The sign must be tested apart from this, since a
        // negative code can also give a class in range: -8 & 7 is 0.
        const int kind = codes[p] & 7;
        if (codes[p] >= 0 && (kind == 0 || kind == 3 || kind == 6)) empty.push_back(p);
        if (codes[p] >= 0 && (kind == 1 || kind == 2) && cells[p] != 0) stones.push_back(p);
    }
    json sg = json::array();
    // The stone list must not be empty when pick is called. The draws are independent, so "sg" can
    // name a stone twice. Without goal points the key is still written, as an empty list.
    if (r.chance(12) && !stones.empty()) {
        for (long long k = r.range(1, 3); k > 0; --k) sg.push_back(r.pick(stones));
        steps.push_back("goal points");
    }
    o["sg"] = sg;
    if (r.chance(20)) {
        json mask = json::array();
        for (long long k = r.range(1, 4); k > 0; --k) {
            // An entry takes one of three forms: a point, the number nn itself, or nn + 1 plus a
            // point. On a 9x9 board these are 0..80, 81 and 82..162. The forms built on a point
            // add nothing when the region has no empty point.
            const int roll = r.weighted({6, 2, 2});
            if (roll == 0 && !empty.empty()) mask.push_back(r.pick(empty));
            if (roll == 1) mask.push_back(nn);
            if (roll == 2 && !empty.empty()) mask.push_back(nn + 1 + r.pick(empty));
        }
        o["mask"] = mask;
        steps.push_back("excluded moves");
    } else if (r.chance(50)) {
        // Covers both ways of excluding nothing: about two in five requests have an empty "mask"
        // and as many have no such key.
        o["mask"] = json::array();
    }
    return o;
}

// Starts from a copy of the options and writes the problem's keys over it, so an option with one
// of these names would lose to the problem.
json problem_request(const region_problem& pr, int player, bool flag, const json& options) {
    json req = options;
    req["board_arrangement"] = pr.cells;
    req["target_stone"] = pr.target;
    req["player_on_move"] = player;
    req["mstt"] = pr.codes;
    req["target_flag"] = flag;
    return req;
}

// Later lines of a solve run on a board of side n: mostly move sequences.
std::vector<std::string> reply_lines(rng_t& r, int n, int most, std::vector<std::string>& steps) {
    // The upper end of range is included, so `most` is the largest number of lines, and 0 gives
    // none.
    std::vector<std::string> lines;
    for (long long k = r.range(0, most); k > 0; --k) {
        json v;
        if (r.chance(70)) {
            json moves = json::array();
            // Moves are drawn without looking at the board: -1 is the pass, the rest are points up
            // to n * n - 1. A sequence can therefore repeat a point or name an occupied one.
            for (long long m = r.range(0, 3); m > 0; --m) moves.push_back(r.range(-1, n * n - 1));
            v = {{"tejun", moves}};
        } else {
            v = reply_line_value(r, n);
        }
        std::string line = v.dump();
        // mutate_line_text changes `line` in place and returns a note for the steps. The line feed
        // is added afterwards, so the changed text still ends as a line of its own.
        if (r.chance(5)) steps.push_back("reply: " + mutate_line_text(line, r));
        lines.push_back(line + "\n");
    }
    return lines;
}

// Seven draws in ten give 40 to 63 points; the rest go to the smaller and the larger sizes. The
// result is a wish, which the caller fits to its board.
int region_size(rng_t& r) {
    switch (r.weighted({20, 35, 35, 10})) {
    case 0: return static_cast<int>(r.range(20, 39));
    case 1: return static_cast<int>(r.range(40, 55));
    case 2: return static_cast<int>(r.range(56, 63));
    default: return static_cast<int>(r.range(64, 70));
    }
}

// ---------------------------------------------------------------- kinds

void mutated_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    // The steps are assigned, not appended, so this must come before solve_run adds its own. The
    // run is passed as `small`, which lets a mutated request also go without an abort.
    const solve_parts p = make_solve_parts(r);
    c.steps = p.steps;
    solve_plan plan;
    plan.request = p.request;
    plan.early = p.early;
    plan.abort = p.abort;
    plan.odd_abort = p.odd_abort;
    plan.replies = p.replies;
    plan.no_last_line_feed = p.no_last_line_feed;
    c.runs.push_back(solve_run(r, plan, true, "solve: mutated", c.steps, lim));
}

void grown_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    const int n = r.pick<int>({9, 11, 13, 13, 15, 17, 19, 19, 19, 19});
    // A region takes at most half the board. On 9x9 that is 81 / 2 = 40 points, so a draw of 60
    // becomes 40.
    const int size = std::min(region_size(r), n * n / 2);
    const region_problem pr = grown_region(r, n, size);
    c.steps.push_back("grown region of " + std::to_string(pr.region_points) + " points on " + std::to_string(n) + "x" +
                      std::to_string(n));
    // The flag chooses the solver: true for the core, false for the staged one, as the labels of
    // the runs say.
    const bool flag = r.chance(35);
    json req = problem_request(pr, r.chance(50) ? 1 : 2, flag, solve_options(r, n, pr.codes, pr.cells, c.steps));
    // Now and then a tame change or two (the request may lose its soundness).
    for (long long k = r.chance(15) ? r.range(1, 2) : 0; k > 0; --k)
        c.steps.push_back(mutate_solve_request(req, r, false));
    solve_plan plan;
    plan.request = req.dump();
    plan.replies = reply_lines(r, n, r.chance(15) ? 1 : 0, c.steps);
    c.runs.push_back(solve_run(r, plan, false, flag ? "solve: grown, core" : "solve: grown, staged", c.steps, lim));
    // The same problem for the other solver.
    if (r.chance(30)) {
        // The second run keeps the options, any tame changes and the reply lines, and flips the
        // flag alone. solve_run draws again for the abort and the splitting, so the two runs may
        // be stopped at different times.
        req["target_flag"] = !flag;
        plan.request = req.dump();
        c.steps.push_back("both solvers");
        c.runs.push_back(
            solve_run(r, plan, false, !flag ? "solve: grown, core" : "solve: grown, staged", c.steps, lim));
    }
}

void whole_board_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    // These sides give regions of 16 to 81 points. The run is not passed as `small`, so an abort
    // is planned even on 4x4.
    const int n = static_cast<int>(r.range(4, 9));
    const region_problem pr = whole_board_region(r, n);
    c.steps.push_back("whole " + std::to_string(n) + "x" + std::to_string(n) + " board as the region");
    const bool flag = r.chance(40);
    const json req = problem_request(pr, r.chance(50) ? 1 : 2, flag, solve_options(r, n, pr.codes, pr.cells, c.steps));
    solve_plan plan;
    plan.request = req.dump();
    plan.replies = reply_lines(r, n, 1, c.steps);
    c.runs.push_back(
        solve_run(r, plan, false, flag ? "solve: whole board, core" : "solve: whole board, staged", c.steps, lim));
}

// An extract first line: a random game, a finished game or the board of a
// grown problem, a stone as the target now and then an empty or off-board
// point, the side to move.
json extract_first_line(rng_t& r, int n, std::vector<std::string>& steps, bool tame) {
    // With `tame` the draws for an odd target or side to move are skipped, so the line has a stone
    // as its target, if the board has one, and 1 or 2 to move. chain_case relies on this to get a
    // request that can go on to the solver.
    whole_board b;
    const int source = r.weighted({55, 15, 30});
    if (source == 0) {
        b = random_game(r, n, static_cast<int>(r.range(n * n / 5, (3 * n * n) / 5)));
        steps.push_back("random game " + std::to_string(n) + "x" + std::to_string(n));
    } else if (source == 1) {
        b = finished_game(r, n);
        steps.push_back("finished game " + std::to_string(n) + "x" + std::to_string(n));
    } else {
        // The size starts at 8 and ends at a third of the board or 40: on 9x9 it is 8..27. On 5x5
        // both ends are 8, so the range does not turn empty at the smallest side extract_case
        // uses.
        const region_problem pr = grown_region(r, n, static_cast<int>(r.range(8, std::min(40, n * n / 3))));
        b = {n, pr.cells};
        steps.push_back("grown problem's board " + std::to_string(n) + "x" + std::to_string(n));
    }
    std::vector<int> stones;
    for (int p = 0; p < n * n; ++p)
        if (b.cells[p]) stones.push_back(p);
    json line = {{"board_arrangement", b.cells}};
    const int target = tame ? 0 : r.weighted({88, 6, 6});
    // A board without stones has nothing to pick from, so it falls through to the last branch and
    // gets any point, even when `tame` is set.
    if (target == 0 && !stones.empty()) {
        line["target_stone"] = r.pick(stones);
    } else if (target == 2) {
        line["target_stone"] = r.pick<long long>({-1, n * n, 1000000});
        steps.push_back("target off the board");
    } else {
        line["target_stone"] = r.below(static_cast<std::uint64_t>(n * n));
        steps.push_back("target anywhere");
    }
    // Value 1 matches none of the tests below and so leaves "player_on_move" out; 2 and 3 write
    // the numbers 0 and 3, which name no side.
    const int player = tame ? 0 : r.weighted({80, 8, 7, 5});
    if (player == 0) line["player_on_move"] = r.pick<int>({1, 2});
    if (player == 2) line["player_on_move"] = 0;
    if (player == 3) line["player_on_move"] = 3;
    return line;
}

// A wild change of an extract or score line's value.
void wild_board_line(json& line, rng_t& r, std::vector<std::string>& steps) {
    switch (r.below(7)) {
    case 0: {
        const char* key = r.pick<const char*>({"board_arrangement", "target_stone", "player_on_move"});
        line.erase(key);
        steps.push_back(std::string("drop ") + key);
        break;
    }
    case 1: {
        const char* key = r.pick<const char*>({"board_arrangement", "target_stone", "player_on_move"});
        line[key] = odd_json_value(r);
        steps.push_back(std::string("wrong type ") + key);
        break;
    }
    case 2: {
        // The lengths lie on and beside square numbers: 16, 25, 361 and 400 are the squares of 4,
        // 5, 19 and 20, while 24, 360 and 362 miss a square by one.
        const long long len = r.pick<long long>({0, 1, 16, 24, 25, 360, 361, 362, 400, 1000});
        json a = json::array();
        for (long long i = 0; i < len; ++i) a.push_back(r.range(0, 2));
        line["board_arrangement"] = a;
        steps.push_back("board of " + std::to_string(len) + " cells");
        break;
    }
    case 3: {
        // `a` is a reference into `line`, so the writes below change the line itself. The test for
        // an empty array is needed before below(a.size()) can give an index.
        json& a = line["board_arrangement"];
        if (!a.is_array() || a.empty()) break;
        // The two large numbers do not fit in 32 bits: 4294967297 is 2^32 + 1, whose low 32 bits
        // read as 1, and -2147483649 is one below the smallest 32-bit integer. 1.5 and 2.9 turn
        // into ordinary cell values if their fraction is cut off.
        for (long long k = r.range(1, 5); k > 0; --k)
            a[r.below(a.size())] = r.pick<json>({3, -1, 9, 1.5, 2.9, true, false, 4294967297LL, -2147483649LL});
        steps.push_back("odd cell values");
        break;
    }
    case 4:
        line[r.pick<const char*>({"x", "mstt", "target_flag", ""})] = odd_json_value(r);
        steps.push_back("extra key");
        break;
    case 5:
        // Wraps the line in an array of one element or replaces it outright. `line` may no longer
        // be an object after this, so a caller has to check before it reads a key.
        line = r.chance(50) ? json::array({line}) : odd_json_value(r);
        steps.push_back("not an object");
        break;
    default:
        line["target_stone"] = r.pick<json>({1.5, -0.5, 1e10, -1e10, true, "3"});
        steps.push_back("odd target");
        break;
    }
}

// A line as text, now and then with its text changed.
std::string text_of(const json& v, rng_t& r, int percent, std::vector<std::string>& steps, const char* what) {
    // The text is changed after the value has been dumped, so the result need not be JSON any
    // more. The line feed comes last and is not part of what is changed.
    std::string line = expand_deep_values(v.dump());
    if (r.chance(percent)) steps.push_back(std::string(what) + ": " + mutate_line_text(line, r));
    return line + "\n";
}

void extract_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    const int n = r.pick<int>({5, 7, 7, 9, 9, 9, 9, 11, 11, 13, 13, 13, 15, 17, 19, 19});
    json first = extract_first_line(r, n, c.steps, false);
    if (r.chance(12)) wild_board_line(first, r, c.steps);
    std::vector<std::string> lines = {text_of(first, r, 4, c.steps, "first line")};
    // The edits below gather round the target, so it is read back from the value, which
    // wild_board_line may have changed. The checks run from the outside in: object, key, integer.
    // Anything else counts as point 0.
    const int target = first.is_object() && first.contains("target_stone") && first["target_stone"].is_number_integer()
                           ? first["target_stone"].get<int>()
                           : 0;
    // The index drawn is itself the number of edits, 0 to 5, with one edit the likeliest.
    const long long edits = r.weighted({20, 25, 20, 15, 10, 10});
    for (long long k = 0; k < edits; ++k) {
        json e;
        const int near = r.weighted({70, 25, 5});
        if (near == 0) {
            // Stays within three rows and columns of the target, clamped to the board. On 9x9 a
            // target of 40 is row 4, column 4; draws of +3 and -2 give row 7, column 2, point 65.
            // An off-board target works too: 1000000 / 9 is far past the last row and is clamped
            // to row 8.
            const int y = std::clamp(target / std::max(n, 1) + static_cast<int>(r.range(-3, 3)), 0, n - 1);
            const int x = std::clamp(target % std::max(n, 1) + static_cast<int>(r.range(-3, 3)), 0, n - 1);
            e["position"] = y * n + x;
        } else if (near == 1) {
            e["position"] = r.below(static_cast<std::uint64_t>(n * n));
        } else {
            e["position"] = r.pick<json>({-1, n * n, 1000000, 1.5, "3", nullptr});
            c.steps.push_back("odd position");
        }
        e["type"] =
            r.chance(95)
                ? json(r.pick<const char*>({"black", "black", "white", "white", "remove", "remove", "gaishu", "htbp"}))
                : r.pick<json>({"Black", "", "erase", 3, nullptr});
        if (r.chance(20)) e["target_flag"] = r.chance(97) ? json(r.chance(50)) : json(1);
        if (r.chance(10))
            e["target_stone"] =
                r.chance(90) ? json(r.below(static_cast<std::uint64_t>(n * n))) : json(r.pick<int>({-1, n * n}));
        if (r.chance(4)) {
            e.erase(r.pick<const char*>({"position", "type"}));
            c.steps.push_back("edit without a key");
        }
        // Comes after the keys have been set, because it replaces the whole edit and not a part of
        // it.
        if (r.chance(2)) e = odd_json_value(r);
        lines.push_back(text_of(e, r, 3, c.steps, "edit"));
    }
    c.steps.push_back(std::to_string(edits) + " edit lines");
    planned_run run;
    run.label = "extract";
    run.args = {"--mode", "extract"};
    const bool split = r.chance(15);
    if (split) c.steps.push_back("lines in pieces");
    double t = 0;
    for (const std::string& line : lines) {
        // Each line starts at the time of the last piece so far. The pieces are thus in time order
        // from the start, and no ordering pass is needed here as it is in solve_run.
        add_line(run.pieces, r, t, line, false, split);
        t = last_time(run.pieces);
    }
    // Drops the last line's line feed, so the input ends in the middle of a line. text_of ends its
    // result with that byte and add_line makes no empty piece from it, so there is a byte to
    // remove.
    if (r.chance(5)) run.pieces.back().bytes.pop_back();
    run.timeout = lim.extract_line * static_cast<double>(lines.size()) + last_time(run.pieces) + 5;
    c.runs.push_back(run);
}

int score_side(rng_t& r) {
    return r.pick<int>({5, 5, 6, 7, 7, 7, 8, 9, 9, 9, 9, 9, 10, 11, 11, 12, 13, 13, 13, 14, 15, 16, 17, 18, 19, 19});
}

void score_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    const int n = score_side(r);
    json line;
    switch (r.weighted({40, 25, 12, 8, 15})) {
    case 0:
        line["board_arrangement"] = finished_game(r, n).cells;
        c.steps.push_back("finished game " + std::to_string(n) + "x" + std::to_string(n));
        break;
    case 1:
        line["board_arrangement"] = random_game(r, n, static_cast<int>(r.range(n * n / 6, (2 * n * n) / 3))).cells;
        c.steps.push_back("unfinished game " + std::to_string(n) + "x" + std::to_string(n));
        break;
    case 2: {
        json a = json::array();
        // The cells are drawn one by one, so the board need not be one a game could reach. About
        // three in a hundred hold 3, -1 or 7 in place of 0, 1 or 2.
        for (int p = 0; p < n * n; ++p) a.push_back(r.chance(97) ? r.range(0, 2) : r.pick<long long>({3, -1, 7}));
        line["board_arrangement"] = a;
        c.steps.push_back("random cells " + std::to_string(n) + "x" + std::to_string(n));
        break;
    }
    case 3:
        line["board_arrangement"] = grown_region(r, n, static_cast<int>(r.range(6, n * n / 3))).cells;
        c.steps.push_back("grown problem's board " + std::to_string(n) + "x" + std::to_string(n));
        break;
    default:
        // The board is put in first because wild_board_line changes an existing line. Of the three
        // keys it may drop, a score line has just the board, so dropping one of the others leaves
        // the line as it was.
        line["board_arrangement"] = random_game(r, n, n * n / 3).cells;
        wild_board_line(line, r, c.steps);
        break;
    }
    planned_run run;
    run.label = "score";
    run.args = {"--mode", "score"};
    add_line(run.pieces, r, 0, text_of(line, r, 5, c.steps, "board line"), false, r.chance(10));
    // Lines after the board are not read.
    if (r.chance(10)) add_line(run.pieces, r, last_time(run.pieces), "{\"board_arrangement\":[]}\n", false, false);
    run.timeout = lim.score + last_time(run.pieces);
    c.runs.push_back(run);
}

// A tiny problem's rows on a board of `side` under `symmetry`, colours and
// codes relative to the defender's colour.
json tiny_request(const pair_problem& p, int defender, bool flag) {
    // `rows` must be square: each of its k strings is read up to column k - 1.
    const int n = p.side, k = static_cast<int>(p.rows.size());
    // Points the drawing does not cover keep these values: an empty cell with code -1, outside the
    // region.
    std::vector<int> cells(static_cast<std::size_t>(n * n), 0), codes(static_cast<std::size_t>(n * n), -1);
    int target = -1;
    for (int y = 0; y < k; ++y)
        for (int x = 0; x < k; ++x) {
            const int q = p.board_point(y * k + x);
            const char ch = p.rows[y][x];
            const bool own = ch == 'O' || ch == 'T';
            const bool other = ch == 'X' || ch == 'M';
            cells[q] = own ? defender : other ? 3 - defender : 0;
            // The codes follow the defender, not the colour: 'O' and 'T' get 1 whether the
            // defender is 1 or 2. 'M' is an attacker's stone like 'X' but has code 4, which does
            // not count among the region's points. A character other than these and '.' is an
            // empty cell outside the region.
            codes[q] = ch == '.' ? 0 : own ? 1 : ch == 'X' ? 2 : ch == 'M' ? 4 : -1;
            if (ch == 'T' && target < 0) target = q;
        }
    // "detail" counts seki as life; seki as death is read with "normal".
    return {{"board_arrangement", cells},
            {"target_stone", target},
            {"player_on_move", p.to_move == 1 ? defender : 3 - defender},
            {"mstt", codes},
            {"detail", p.sekiiki ? "detail" : "normal"},
            {"yosekou", 3},
            {"sekiiki", p.sekiiki == 1},
            {"tlchka", false},
            {"tlchkb", false},
            {"tlchkc", false},
            {"tlchkp", false},
            {"tlchkq", false},
            {"target_flag", flag},
            {"sg", json::array()}};
}

pair_problem tiny_problem_for(rng_t& r, std::vector<std::string>& steps) {
    pair_problem p;
    // The test support takes a std::mt19937, so one is seeded by a single draw from the case's own
    // stream and the problem still follows from the case's seed.
    std::mt19937 mt(static_cast<std::uint32_t>(r.next()));
    vaktest::tiny_problem t;
    if (r.chance(12)) {
        const auto shapes = vaktest::textbook_shapes();
        t = shapes[r.below(shapes.size())];
    } else {
        t = vaktest::random_tiny(mt, static_cast<vaktest::tiny_place>(r.below(3)), static_cast<int>(r.range(5, 10)),
                                 static_cast<int>(r.range(8, 14)));
    }
    p.rows = t.rows;
    p.to_move = t.to_move;
    p.sekiiki = r.chance(50) ? 1 : 0;
    // The board must hold the whole drawing: ten rows with a draw of 7 give a side of 10.
    p.side = std::max(static_cast<int>(p.rows.size()), r.pick<int>({7, 8, 9, 13, 19}));
    p.symmetry = static_cast<int>(r.below(8));
    steps.push_back("tiny problem " + t.name + (p.to_move == 1 ? ", defender first" : ", attacker first") +
                    (p.sekiiki ? ", seki as life" : ", seki as death") + " on " + std::to_string(p.side) + "x" +
                    std::to_string(p.side) + ", symmetry " + std::to_string(p.symmetry));
    return p;
}

void pair_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    // The problem is kept in the case as well as in the requests, so what the runs answer can be
    // set against the drawing they came from.
    c.pair = tiny_problem_for(r, c.steps);
    const int defender = r.chance(50) ? 1 : 2;
    // The two requests differ in "target_flag" alone, staged first and core second, so their
    // answers can be compared. For the same reason neither run gets an early abort, just the clean
    // one at the safety time.
    for (const bool flag : {false, true}) {
        planned_run run;
        run.label = flag ? "solve: tiny, core" : "solve: tiny, staged";
        run.args = {"--mode", "solve"};
        run.pieces.push_back({0, tiny_request(c.pair, defender, flag).dump() + "\n", false, false});
        run.pieces.push_back({lim.safety_abort, "{\"abort\":true}\n", true, false});
        run.timeout = lim.solve + lim.safety_abort + lim.abort_bound;
        c.runs.push_back(run);
    }
}

// None of these keys names the board, the target or the side to move, so chain_runs can lay them
// over the extract line without disturbing the problem.
json readme_options() {
    return json::parse(
        R"({"detail":"normal","memory":100000000,"yosekou":1,"sekiiki":true,"tlchka":false,"tlchkb":false,)"
        R"("tlchkc":false,"tlchkp":false,"tlchkq":false,"sg":[],"mask":[]})");
}

void chain_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    // Just the extract run is planned here. The solve runs need its answer and are made later by
    // chain_runs, which takes the options, the choice of flags and the seed stored in the case
    // below.
    const int n = r.pick<int>({9, 9, 9, 13, 13, 19, 19});
    const json first = extract_first_line(r, n, c.steps, true);
    planned_run run;
    run.label = "extract: for a solve request";
    run.args = {"--mode", "extract"};
    run.pieces.push_back({0, first.dump() + "\n", false, false});
    run.timeout = lim.extract_line + 5;
    c.runs.push_back(run);
    if (r.chance(50)) {
        c.chain_options = readme_options();
        c.steps.push_back("the README's solve options");
    } else {
        std::vector<std::string> ignored;
        // The codes are not known before the extract has answered. With -1 everywhere
        // solve_options finds no stones and no empty points, so it writes no goal points, and the
        // one entry it can put in "mask" is n * n.
        const std::vector<int> none(static_cast<std::size_t>(n * n), -1);
        c.chain_options = solve_options(r, n, none, none, ignored);
        c.steps.push_back("solve options " + c.chain_options.dump());
    }
    c.chain_both_flags = r.chance(50);
    // A seed of its own gives chain_runs the same draws whenever it is called for this case.
    c.chain_seed = r.next();
}

// An extract pair: a whole board (a random game, a finished game, a grown
// problem's board, a whole-board case's board, or an example board grown by
// a few moves), a stone as the target, the side to move; the solve runs come
// from the answer (extract_pair_runs).
void extract_pair_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    whole_board b;
    switch (r.weighted({30, 10, 20, 10, 30})) {
    case 0: {
        const int n = r.pick<int>({7, 9, 9, 9, 11, 13, 19});
        b = random_game(r, n, static_cast<int>(r.range(n * n / 5, (3 * n * n) / 5)));
        c.steps.push_back("random game " + std::to_string(n) + "x" + std::to_string(n));
        break;
    }
    case 1: {
        const int n = r.pick<int>({7, 9, 9, 11, 13});
        b = finished_game(r, n);
        c.steps.push_back("finished game " + std::to_string(n) + "x" + std::to_string(n));
        break;
    }
    case 2: {
        const int n = r.pick<int>({9, 9, 11, 13, 19});
        b = {n, grown_region(r, n, static_cast<int>(r.range(8, std::min(40, n * n / 3)))).cells};
        c.steps.push_back("grown problem's board " + std::to_string(n) + "x" + std::to_string(n));
        break;
    }
    case 3: {
        const int n = static_cast<int>(r.range(5, 9));
        b = {n, whole_board_region(r, n).cells};
        c.steps.push_back("whole-board case's board " + std::to_string(n) + "x" + std::to_string(n));
        break;
    }
    default: {
        const std::vector<whole_board> examples = example_boards();
        const std::size_t which = r.below(examples.size());
        const int moves = static_cast<int>(r.range(0, 40));
        b = grown_board(r, examples[which], moves);
        c.steps.push_back("example board " + std::to_string(which) + " grown by " + std::to_string(moves) + " moves");
        break;
    }
    }
    // The target: mostly a stone of a string short of liberties, whose life
    // is a question.
    std::vector<int> stones, weak;
    for (int p = 0; p < b.n * b.n; ++p) {
        if (!b.cells[p]) continue;
        stones.push_back(p);
        // `weak` is a subset of `stones`: those whose liberty_count is three or less.
        if (liberty_count(b, p) <= 3) weak.push_back(p);
    }
    // The first test keeps pick from an empty list when no stone is short of liberties; the choice
    // then falls back on `stones`, and on point 0 for a board without stones.
    const bool pick_weak = !weak.empty() && r.chance(70);
    const json first = {{"board_arrangement", b.cells},
                        {"target_stone", stones.empty() ? 0 : r.pick(pick_weak ? weak : stones)},
                        {"player_on_move", r.pick<int>({1, 2})}};
    planned_run run;
    run.label = "extract: for a pair";
    run.args = {"--mode", "extract"};
    run.pieces.push_back({0, first.dump() + "\n", false, false});
    run.timeout = lim.extract_line + 5;
    c.runs.push_back(run);
    c.chain_seed = r.next();
}

// ---------------------------------------------------------------- command lines

void command_line_case(fuzz_case& c, rng_t& r, const case_limits& lim) {
    static const char* const kWords[] = {"--version",
                                         "-v",
                                         "--compiled",
                                         "--help",
                                         "-?",
                                         "--mode",
                                         "solve",
                                         "extract",
                                         "score",
                                         "--mode=solve",
                                         "--mode=score",
                                         "--mode=",
                                         "--mode=Solve",
                                         "-x",
                                         "--bogus",
                                         "-vv",
                                         "-v?",
                                         "-?v",
                                         "--version=1",
                                         "-",
                                         "--",
                                         "file.json",
                                         "-m",
                                         "--help=yes",
                                         "--compiled=",
                                         "-vx",
                                         "--mode=extract",
                                         "--modes",
                                         "--mode=solve,score"};
    planned_run run;
    run.label = "command line";
    // A mode among other words, the notices alone, or any words.
    const int shape = r.weighted({55, 15, 30});
    const bool with_mode = shape == 0;
    if (shape == 1) {
        for (long long k = r.range(1, 2); k > 0; --k)
            run.args.push_back(r.pick<const char*>({"--version", "-v", "--compiled", "-vv", "file.json", "-"}));
    } else {
        // Serves both the runs that get a mode below and those made of any words. The list holds
        // mode words too, so a command line can name a mode twice or have one without asking for
        // it here.
        for (long long k = r.range(0, 3); k > 0; --k) run.args.push_back(kWords[r.below(std::size(kWords))]);
    }
    if (with_mode) {
        const char* mode = r.pick<const char*>({"solve", "extract", "score"});
        // The place may be any gap, both ends included, so the mode can land between an earlier
        // "--mode" and its value. Inserting "--mode score" at 1 into "--mode solve" gives "--mode
        // --mode score solve".
        const std::size_t at = r.below(run.args.size() + 1);
        if (r.chance(50)) {
            run.args.insert(run.args.begin() + static_cast<long>(at), {"--mode", mode});
        } else {
            run.args.insert(run.args.begin() + static_cast<long>(at), std::string("--mode=") + mode);
        }
    }
    std::string args;
    for (const std::string& a : run.args) args += " " + a;
    c.steps.push_back("command line:" + args);
    // The input of the mode it may run: a small request of each mode, or none.
    std::string input;
    std::string mode;
    // Finds which input to write, not what the command line does. The last mode named wins: for
    // "--mode --mode score solve" the first turn takes "--mode" and the second "score". The prefix
    // "--mode=" is seven characters long, and a value such as "solve,score" matches no mode below.
    for (std::size_t i = 0; i < run.args.size(); ++i) {
        if (run.args[i] == "--mode" && i + 1 < run.args.size()) mode = run.args[i + 1];
        if (run.args[i].rfind("--mode=", 0) == 0) mode = run.args[i].substr(7);
    }
    if (r.chance(85)) {
        if (mode == "solve") {
            const pair_problem p = tiny_problem_for(r, c.steps);
            // The abort stands right behind the request, so the run does not have to wait for a
            // full search.
            input = tiny_request(p, 1, r.chance(50)).dump() + "\n{\"abort\":true}\n";
        } else if (mode == "extract") {
            input = extract_first_line(r, 7, c.steps, true).dump() + "\n";
        } else if (mode == "score") {
            input = json{{"board_arrangement", finished_game(r, r.pick<int>({5, 7})).cells}}.dump() + "\n";
        } else if (r.chance(50)) {
            input = "{}\n";
        }
    } else {
        c.steps.push_back("no input");
    }
    run.pieces.push_back({0, input, false, false});
    run.timeout = lim.solve + lim.abort_bound;
    c.runs.push_back(run);
}

}  // namespace

const char* case_kind_name(case_kind k) {
    // The enumerator's value is the index, so the names must stay in the order of case_kind, and a
    // new kind needs its name here and its weight in make_case.
    static const char* const kNames[kCaseKinds] = {"solve, mutated",
                                                   "solve, grown region",
                                                   "solve, whole board",
                                                   "solve, from extract",
                                                   "solve, tiny pair",
                                                   "extract",
                                                   "score",
                                                   "command line",
                                                   "solve, extract pair"};
    const int i = static_cast<int>(k);
    return i >= 0 && i < kCaseKinds ? kNames[i] : "?";
}

// Joins the bytes and drops the times and marks. chain_runs and extract_pair_runs get the first
// request back from it.
std::string planned_run::input() const {
    std::string s;
    for (const input_piece& p : pieces) s += p.bytes;
    return s;
}

// Takes a point of the k x k drawing, row by row, to the board; k * k stands for the pass and
// gives -1. The drawing is first laid in the corner at point 0 and then turned: with k 5 and side
// 9, point 7 is row 1, column 2, so 11 goes to map_point.
int pair_problem::board_point(int p) const {
    const int k = static_cast<int>(rows.size());
    if (p == k * k) return -1;
    return map_point((p / k) * side + p % k, side, symmetry);
}

fuzz_case make_case(std::uint64_t seed, std::uint64_t index, const case_limits& lim) {
    rng_t r = case_rng(seed, index, 0x51);
    fuzz_case c;
    // The weights follow the order of case_kind and add up to 110, not 100: the 26 of the first
    // kind is a little under a quarter of the cases.
    c.kind = static_cast<case_kind>(r.weighted({26, 11, 4, 8, 18, 15, 10, 8, 10}));
    switch (c.kind) {
    case case_kind::solve_mutated: mutated_case(c, r, lim); break;
    case case_kind::solve_grown: grown_case(c, r, lim); break;
    case case_kind::solve_whole_board: whole_board_case(c, r, lim); break;
    case case_kind::solve_from_extract: chain_case(c, r, lim); break;
    case case_kind::solve_pair: pair_case(c, r, lim); break;
    case case_kind::extract: extract_case(c, r, lim); break;
    case case_kind::score: score_case(c, r, lim); break;
    case case_kind::solve_extract_pair: extract_pair_case(c, r, lim); break;
    default: command_line_case(c, r, lim); break;
    }
    return c;
}

std::vector<planned_run> chain_runs(const fuzz_case& c, const json& first_answer, const case_limits& lim) {
    std::vector<planned_run> runs;
    // An answer that is no success, or lacks the codes or a boolean "target", gives no solve run,
    // and the list returned is empty.
    if (!first_answer.is_object() || text_field(first_answer, "result") != "success" ||
        !first_answer.contains("mstt") || !first_answer.contains("target") || !first_answer["target"].is_boolean())
        return runs;
    // runs[0] must be the extract run that gave the answer. Its line parses again because
    // chain_case dumps a tame line and does not change its text.
    const json first = json::parse(lines_of(c.runs[0].input())[0]);
    json req = first;
    // The board, target and side come from the extract's own line, the options go over them, and
    // the answer's codes are written last.
    for (auto it = c.chain_options.begin(); it != c.chain_options.end(); ++it) req[it.key()] = it.value();
    req["mstt"] = first_answer["mstt"];
    const bool flag = first_answer["target"].get<bool>();
    rng_t r{c.chain_seed};
    std::vector<std::string> steps;
    // The flag the extract answered comes first; the opposite one follows when chain_both_flags is
    // set.
    for (const bool f : {flag, !flag}) {
        if (f != flag && !c.chain_both_flags) break;
        req["target_flag"] = f;
        solve_plan plan;
        plan.request = req.dump();
        // The side comes from the number of cells: 169 gives 13. Rounding, rather than cutting
        // off, keeps a root that comes out slightly low from losing one.
        const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(first["board_arrangement"].size()))));
        plan.replies = reply_lines(r, n, r.chance(15) ? 1 : 0, steps);
        runs.push_back(
            solve_run(r, plan, false, f ? "solve: from extract, core" : "solve: from extract, staged", steps, lim));
        runs.back().extract_codes = true;
    }
    return runs;
}

std::vector<planned_run> extract_pair_runs(const fuzz_case& c, const json& first_answer, const case_limits& lim) {
    std::vector<planned_run> runs;
    if (!first_answer.is_object() || text_field(first_answer, "result") != "success" ||
        !first_answer.contains("mstt") || !first_answer["mstt"].is_array())
        return runs;
    json req = json::parse(lines_of(c.runs[0].input())[0]);
    const std::vector<int> cells = req["board_arrangement"].get<std::vector<int>>();
    const int nn = static_cast<int>(cells.size());
    std::vector<int> codes;
    // An entry that is no integer becomes -1 and so lies outside the region. The list has to reach
    // nn codes for the loop below, which reads one for each cell.
    for (const json& v : first_answer["mstt"]) codes.push_back(v.is_number_integer() ? v.get<int>() : -1);
    if (static_cast<int>(codes.size()) < nn) return runs;
    // The region as the solvers load it: its points, its empty points (the
    // moves), its stones.
    int points = 0;
    std::vector<int> empty, stones;
    for (int p = 0; p < nn; ++p) {
        const int kind = codes[p] & 7;
        // The staged solver and the 32-bit core take no frame of the target's colour.
        if (codes[p] >= 0 && kind == 5) return runs;
        if (codes[p] < 0 || kind == 4) continue;
        ++points;
        if (cells[p] == 0) empty.push_back(p);
        else stones.push_back(p);
    }
    // Problems above either bound give no runs at all, since the two solvers' answers are to be
    // compared on regions both can take.
    if (points > 61 || static_cast<int>(empty.size()) > kPairEmptyPoints) return runs;
    req["mstt"] = codes;
    rng_t r{c.chain_seed};
    const int player = req["player_on_move"].get<int>();
    // Each side to move under kPairRequests sets of options, seki as life and
    // as death among them.
    for (int k = 0; k < 2 * kPairRequests; ++k) {
        // The first kPairRequests turns keep the extract's side to move and the second half gives
        // the move to the other, as 3 - player swaps 1 and 2.
        const int to_move = k < kPairRequests ? player : 3 - player;
        json q = req;
        q["player_on_move"] = to_move;
        q["detail"] = r.pick<const char*>({"normal", "normal", "detail", "speed"});
        if (r.chance(30)) q["memory"] = r.pick<long long>({16777216, 33554432, 268435456});
        q["yosekou"] = r.range(0, 3);
        // The first two turns of each half are neighbours, so one has an even k and the other an
        // odd one: seki as life and seki as death both occur for each side to move, provided
        // kPairRequests is at least 2. Later turns draw it.
        q["sekiiki"] = k % kPairRequests < 2 ? k % 2 == 0 : r.chance(50);
        const bool rules = r.chance(20);
        for (const char* key : {"tlchka", "tlchkb", "tlchkc", "tlchkp", "tlchkq"}) q[key] = rules && r.chance(50);
        json sg = json::array();
        if (r.chance(10) && !stones.empty())
            for (long long k = r.range(1, 2); k > 0; --k) sg.push_back(r.pick(stones));
        q["sg"] = sg;
        json mask = json::array();
        if (r.chance(15))
            for (long long k = r.range(1, 3); k > 0; --k) {
                // When the region has no empty point the entry becomes nn, so a chosen mask is not
                // left empty.
                if (r.chance(80) && !empty.empty()) mask.push_back(r.pick(empty));
                else mask.push_back(nn);
            }
        q["mask"] = mask;
        // The two runs of a request stand next to each other, staged then core, and differ in the
        // flag alone. In all there are 4 * kPairRequests runs, and a change to this order would
        // pair the wrong answers.
        for (const bool flag : {false, true}) {
            q["target_flag"] = flag;
            planned_run run;
            run.label = flag ? "solve: extract pair, core" : "solve: extract pair, staged";
            run.args = {"--mode", "solve"};
            run.pieces.push_back({0, q.dump() + "\n", false, false});
            run.pieces.push_back({lim.pair_bound, "{\"abort\":true}\n", true, false});
            run.timeout = lim.solve + lim.pair_bound + lim.abort_bound;
            // Tells the judge that the codes come from an extract answer, so that it takes
            // edge-zone classes as sound.
            run.extract_codes = true;
            runs.push_back(run);
        }
    }
    return runs;
}

}  // namespace vakfuzz
