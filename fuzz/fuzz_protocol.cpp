// The protocol fuzzer: runs the program on cases of all three modes and the
// command line, several at once, judges every run (fuzz/judge.h) and the
// differential pairs (fuzz/differential.h), saves the runs of every fault for
// replay, and prints figures per mode, per fault kind and the rate. The exit
// status is 1 when there was a fault.
//
//   fuzz_protocol --program build/asan/host/vak --seed 1 --count 3000 --jobs 3
//   fuzz_protocol --program build/asan/host/vak --replay build/fuzz-faults/case-1-17-0.run
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/child_run.h"
#include "fuzz/differential.h"
#include "fuzz/judge.h"
#include "fuzz/mode_cases.h"
#include "fuzz/run_file.h"
#include "host/cmdline.h"

namespace {

using steady = std::chrono::steady_clock;
using vakfuzz::case_kind;
using vakfuzz::fault_kind;

const vak::COption kOptions[] = {
    {"program", 'p', "the vak program to run (the sanitizer build: build/asan/host/vak)", true, "", {}},
    {"seed", 's', "seed of the cases", true, "1", {}},
    {"count", 'n', "number of cases", true, "1000", {}},
    {"inputs", '\0', "instead of a count of cases: cases until this many runs of the program", true, "0", {}},
    {"first", '\0', "index of the first case", true, "0", {}},
    {"jobs", 'j', "programs run at once", true, "2", {}},
    {"kind",
     'k',
     "run only the cases of one kind (mutated, grown, whole, chain, pair, extract, score, cmdline, xpair)",
     true,
     "",
     {}},
    {"abort-bound", '\0', "seconds from an abort's arrival to the final line", true, "10", {}},
    {"extract-limit", '\0', "seconds an extract line may take", true, "20", {}},
    {"score-limit", '\0', "seconds a score run may take", true, "60", {}},
    {"pair-bound", '\0', "seconds after which an extract pair's solve run gets a clean abort", true, "4", {}},
    {"leak-every",
     '\0',
     "look for leaks at the end of every k-th run only (the leak check costs about half a run's time)",
     true,
     "1",
     {}},
    {"out", 'o', "folder for the runs that found a fault", true, "build/fuzz-faults", {}},
    {"replay", '\0', "run and judge the run files named after the options", false, "", {}},
};

// The index of a word here is compared with the number of a case_kind in run_case, so the order
// has to follow that enumeration. A word out of place would make --kind run another kind, with no
// message to show it.
const char* const kKindWords[vakfuzz::kCaseKinds] = {"mutated", "grown", "whole",   "chain", "pair",
                                                     "extract", "score", "cmdline", "xpair"};

// The first lines of a text, indented.
std::string head_of(const std::string& text, int lines) {
    // The count is tested before the read, so a text of 20 lines with `lines` 6 gives exactly six.
    // Lines longer than 300 bytes are cut, which keeps one huge answer line from filling the
    // report, and an empty text gives an empty string.
    std::istringstream in(text);
    std::string out;
    for (std::string line; lines-- > 0 && std::getline(in, line);) out += "    " + line.substr(0, 300) + "\n";
    return out;
}

std::string seconds_text(double s) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(s < 10 ? 2 : 0) << s;
    return o.str();
}

// One run, judged.
struct judged_run {
    vakfuzz::planned_run planned;
    vakfuzz::child_result result;
    vakfuzz::verdict verdict;
};

// The settings are filled in by main before the workers start and are then only read, so they need
// no lock. The tallies change under `lock` in run_case, after a case's programs have ended.
// runs_started is counted outside that lock, while programs are being started, and is therefore
// atomic. `faults` counts faulty cases, fault_counts single faults, so the second can add up to
// more.
struct campaign {
    std::string program;
    std::uint64_t seed = 1, first = 0, count = 0;
    long inputs = 0;  // runs to make, 0 for `count` cases
    int only = -1;    // a case kind, -1 all
    vakfuzz::case_limits limits;
    vakfuzz::judge_limits judge;
    std::filesystem::path out;

    long leak_every = 1;                 // the leak check on every k-th run
    std::atomic<long> runs_started = 0;  // for the leak check's turn

    std::mutex lock;
    long cases = 0, runs = 0, faults = 0, skipped = 0;
    std::map<std::string, long> case_kinds, run_labels, outcomes, abort_times, differential, extract_pairs;
    std::map<std::string, long> pair_sources;
    long pairs_run = 0, pairs_staged_finished = 0, pairs_compared = 0;
    long fault_counts[vakfuzz::kFaultKinds] = {};
    std::map<std::string, double> slowest, run_seconds, run_cpu;
    double cpu = 0;
    long staged = 0, core = 0, large_staged = 0, near_limit = 0, past_limit = 0, polled = 0;
};

// The sanitizer options of the campaign with the leak check off.
std::string no_leak_options() {
    // Works on a copy of the options in the environment instead of writing new ones, so the
    // halting settings made in main, and whatever the user set, stay in force. "detect_leaks=1"
    // has 14 characters, the length replaced below; without it the setting is appended, after a
    // colon when other options stand before it.
    const char* set = std::getenv("ASAN_OPTIONS");
    std::string o = set != nullptr ? set : "";
    const std::size_t at = o.find("detect_leaks=1");
    if (at != std::string::npos) o.replace(at, 14, "detect_leaks=0");
    else o += std::string(o.empty() ? "" : ":") + "detect_leaks=0";
    return o;
}

judged_run run_one(campaign& c, const vakfuzz::planned_run& planned) {
    judged_run j;
    j.planned = planned;
    // The mode comes from the judge's own model of the command line, so the run and its judgement
    // agree on what is a solve run. Only such a run hands run_plan a test for its end line; the
    // others pass an empty function.
    const bool solve = vakfuzz::model_command_line(planned.args).mode == "solve";
    // The leak check's turn is taken from the shared counter as the run starts: with leak_every 3
    // the runs numbered 0, 3 and 6 keep the options of the environment and the others get the copy
    // with the check off. With several workers the numbers depend on timing, so the same case can
    // get the check in one campaign and not in the next.
    j.result = vakfuzz::run_plan(
        [&] {
            std::vector<std::string> argv = {c.program};
            argv.insert(argv.end(), planned.args.begin(), planned.args.end());
            return argv;
        }(),
        planned.pieces, planned.timeout,
        solve ? vakfuzz::end_line_fn(vakfuzz::is_solve_end_line) : vakfuzz::end_line_fn(),
        c.runs_started++ % c.leak_every == 0 ? std::vector<std::string>{}
                                             : std::vector<std::string>{"ASAN_OPTIONS=" + no_leak_options()});
    // extract_codes travels with the plan because the judge cannot tell from a request where its
    // point codes came from. With the flag false, a request holding edge-zone classes counts as
    // unsound, and the checks meant for sound requests are left out.
    j.verdict = vakfuzz::judge_run(planned.args, j.result, c.judge, planned.extract_codes);
    return j;
}

std::string abort_bucket(const vakfuzz::verdict& v) {
    // abort_at is the judge's figure in seconds, negative when no clean abort could be placed. The
    // tests go upwards and each bound belongs to the next group: 0.05 is "with the request", 0.1
    // is already "within the first second", and 2.5 is "in the third second".
    if (v.abort_at < 0) return "no clean abort";
    if (v.abort_at < 0.1) return "abort with the request";
    if (v.abort_at < 1) return "abort within the first second";
    if (v.abort_at < 2) return "abort in the second second";
    if (v.abort_at < 3) return "abort in the third second";
    return "abort after three seconds";
}

// Saves the runs of a faulty case and prints the report.
void report_fault(campaign& c, const std::string& name, const vakfuzz::fuzz_case& fc,
                  const std::vector<judged_run>& runs, const std::vector<vakfuzz::fault>& faults) {
    // run_case calls this with the campaign's lock held, so the reports of two workers do not mix.
    // The folder is made here, on the first fault, and a campaign without faults leaves none
    // behind.
    std::filesystem::create_directories(c.out);
    std::ostringstream report;
    report << "FAULT case " << name << " (" << vakfuzz::case_kind_name(fc.kind) << ")\n";
    for (const vakfuzz::fault& f : faults) report << "  " << vakfuzz::fault_name(f.kind) << ": " << f.detail << "\n";
    std::string steps;
    for (const std::string& s : fc.steps) steps += (steps.empty() ? "" : "; ") + s;
    report << "  steps: " << steps << "\n";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The files of one run share a stem: run 0 of case 17 of seed 1 gives case-1-17-0. The
        // .run file holds the plan and is what --replay loads; the .input file holds the input
        // bytes for running the program by hand.
        const std::string base = "case-" + name + "-" + std::to_string(i);
        const std::filesystem::path run_file = c.out / (base + ".run");
        vakfuzz::save_run(run_file, runs[i].planned);
        std::ofstream(c.out / (base + ".input"), std::ios::binary) << runs[i].result.in;
        std::ofstream(c.out / (base + ".stdout.txt"), std::ios::binary) << runs[i].result.out;
        std::ofstream(c.out / (base + ".stderr.txt"), std::ios::binary) << runs[i].result.err;
        std::string args;
        for (const std::string& a : runs[i].planned.args) args += " " + a;
        report << "  run " << i << " (" << runs[i].planned.label << "): " << runs[i].verdict.outcome << ", "
               << seconds_text(runs[i].result.seconds) << " s\n"
               << "    replay: fuzz_protocol --program " << c.program << " --replay " << run_file.string() << "\n"
               << "    by hand: " << c.program << args << " < " << (c.out / (base + ".input")).string() << "\n";
        // A disagreement between two solvers belongs to the case, and both runs can be faultless
        // by themselves. Their output is then not quoted here and has to be looked up in the files
        // just written. A case of a single run is quoted in any event.
        if (!runs[i].verdict.faults.empty() || runs.size() == 1) {
            report << "    stdout:\n" << head_of(runs[i].result.out, 6);
            report << "    stderr:\n" << head_of(runs[i].result.err, 16);
        }
    }
    // The name is the seed, a dash and the index, so the text after the first dash is the index:
    // "1-17" gives --first 17. The seed is unsigned and brings no dash of its own.
    report << "  the whole case: fuzz_protocol --program " << c.program << " --seed " << c.seed << " --first "
           << name.substr(name.find('-') + 1) << " --count 1\n";
    std::ofstream(c.out / ("case-" + name + ".txt")) << report.str();
    std::cout << report.str() << std::flush;
}

void run_case(campaign& c, std::uint64_t index) {
    // The case is made, and its programs run, without the lock; otherwise the jobs would wait for
    // each other. The kind is known only once the case is made, so the filter comes after. A
    // skipped case still uses up its index, and --kind therefore does not shift the other cases.
    const vakfuzz::fuzz_case fc = vakfuzz::make_case(c.seed, index, c.limits);
    if (c.only >= 0 && static_cast<int>(fc.kind) != c.only) {
        std::lock_guard<std::mutex> g(c.lock);
        ++c.skipped;
        return;
    }
    std::vector<judged_run> runs;
    for (const vakfuzz::planned_run& planned : fc.runs) runs.push_back(run_one(c, planned));
    // A chain: extract's first answer made into solve requests.
    if (fc.kind == case_kind::solve_from_extract && !runs[0].verdict.lines.empty())
        for (const vakfuzz::planned_run& planned : vakfuzz::chain_runs(fc, runs[0].verdict.lines[0], c.limits))
            runs.push_back(run_one(c, planned));
    std::vector<vakfuzz::fault> faults;
    for (const judged_run& j : runs) faults.insert(faults.end(), j.verdict.faults.begin(), j.verdict.faults.end());
    vakfuzz::pair_outcome pair;
    // The comparison takes its arguments by position: the first run must be the staged solver's
    // and the second the core's. With any other number of runs nothing is compared and `pair`
    // keeps its empty state.
    if (fc.kind == case_kind::solve_pair && runs.size() == 2) {
        pair = vakfuzz::compare_pair(fc.pair, runs[0].verdict, runs[1].verdict);
        faults.insert(faults.end(), pair.faults.begin(), pair.faults.end());
    }
    // An extract pair: each request's staged run and core run compared.
    std::vector<std::string> pair_outcomes;
    if (fc.kind == case_kind::solve_extract_pair && !runs[0].verdict.lines.empty()) {
        const std::vector<vakfuzz::planned_run> planned =
            vakfuzz::extract_pair_runs(fc, runs[0].verdict.lines[0], c.limits);
        bool bounded_side[2] = {false, false};
        // The plan alternates: an even entry is the staged run of a request and the entry after it
        // the core's run of the same request. So i / 2 is the request's number, and dividing by
        // kPairRequests gives the side. With 3 requests a side, entries 0 to 5 would be side 0 and
        // 6 to 11 side 1. More than two sides would run past bounded_side.
        for (std::size_t i = 0; i + 1 < planned.size(); i += 2) {
            // A side whose problem the staged solver did not read within the
            // bound is left at that (its other requests differ in options).
            bool& bounded = bounded_side[i / 2 / vakfuzz::kPairRequests];
            if (bounded) continue;
            runs.push_back(run_one(c, planned[i]));
            // The core's run is no use to the comparison once the staged
            // solver has not finished.
            const vakfuzz::finished_answer staged = vakfuzz::read_finished(runs.back().verdict);
            // `bounded` refers into bounded_side, so this assignment is what makes the later
            // requests of the same side be skipped. It hangs on the exact word read_finished puts
            // into `why`, and the two have to be changed together.
            bounded = staged.why == "bounded";
            if (!staged.finished) {
                pair_outcomes.push_back("not compared: staged " + staged.why + " (the core not run)");
                continue;
            }
            runs.push_back(run_one(c, planned[i + 1]));
            // The position is counted from the end of `runs`, not from i, because an unfinished
            // staged run leaves no core run beside it. When the first request is unfinished,
            // `runs` holds the extract run 0 and the staged run 1; the second request then becomes
            // runs 2 and 3 and k is 2, as the fault text and the saved files number them.
            const std::size_t k = runs.size() - 2;
            const vakfuzz::pair_outcome o = vakfuzz::compare_solvers(runs[k].verdict, runs[k + 1].verdict);
            pair_outcomes.push_back(o.outcome);
            for (vakfuzz::fault f : o.faults) {
                f.detail = "runs " + std::to_string(k) + " and " + std::to_string(k + 1) + ": " + f.detail;
                faults.push_back(f);
            }
        }
    }

    // From here to the return the lock stays held, through the tallies and report_fault. None of
    // the calls below may take it again, since a std::mutex locked twice by one thread is
    // undefined behaviour.
    std::lock_guard<std::mutex> g(c.lock);
    ++c.cases;
    ++c.case_kinds[vakfuzz::case_kind_name(fc.kind)];
    // The part before the colon is the tally's key, so outcomes that differ only in their detail
    // are counted together. An outcome without a colon, such as "agree", is kept whole, because
    // substr takes npos as the rest of the text.
    if (fc.kind == case_kind::solve_pair) ++c.differential[pair.outcome.substr(0, pair.outcome.find(':'))];
    if (fc.kind == case_kind::solve_extract_pair) {
        // The board's source: the first step up to its size.
        const std::string& step = fc.steps.front();
        const std::string source = step.substr(0, step.find_first_of("0123456789"));
        ++c.pair_sources[source + (pair_outcomes.empty() ? "without a request" : "with requests")];
        if (pair_outcomes.empty()) ++c.extract_pairs["no request (no problem found, or one not both solvers take)"];
    }
    for (const std::string& o : pair_outcomes) {
        ++c.pairs_run;
        c.pairs_compared += o == "agree" || o == "disagree";
        // Whether the staged solver finished is read back from the text made above, where "(the
        // core not run)" is added just for an unfinished staged run. Rewording that text would
        // count every request as finished.
        c.pairs_staged_finished += o.find("(the core not run)") == std::string::npos;
        ++c.extract_pairs[o];
    }
    for (const judged_run& j : runs) {
        const vakfuzz::verdict& v = j.verdict;
        ++c.runs;
        ++c.run_labels[j.planned.label];
        ++c.outcomes[j.planned.label + ": " + v.outcome];
        double& slow = c.slowest[v.mode];
        slow = std::max(slow, j.result.seconds);
        c.run_seconds[j.planned.label] += j.result.seconds;
        c.run_cpu[j.planned.label] += j.result.cpu_seconds;
        c.cpu += j.result.cpu_seconds;
        if (v.mode != "solve") continue;
        const std::vector<std::string> in = vakfuzz::lines_of(j.result.in);
        const bool flag = !in.empty() && vakfuzz::view_solve_request(in[0], j.planned.extract_codes).flag;
        ++(flag ? c.core : c.staged);
        // These groups overlap: a staged region of 60 points counts as large and as near the
        // limit, one of 70 as large and as past it. The printed figures in brackets are parts of
        // the first one, not additions to it.
        if (!flag && v.region_points >= 50) ++c.large_staged;
        if (!flag && v.region_points >= 58 && v.region_points <= 63) ++c.near_limit;
        if (!flag && v.region_points > 63) ++c.past_limit;
        // A search that polled: it wrote progress, or an abort ended it.
        const bool stopped =
            v.end.is_object() && (vakfuzz::text_field(v.end, "result") == "aborted" ||
                                  (vakfuzz::text_field(v.end, "result") == "failure" && v.end.contains("exsts")));
        // A failure counts as stopped only when it carries "exsts". The "initialization failed"
        // line has no such key in the form the judge accepts, so a request refused before any
        // search is not counted as one that polled.
        if (v.progress_lines > 0 || stopped) {
            ++c.polled;
            ++c.abort_times[abort_bucket(v)];
        }
    }
    if (faults.empty()) return;
    ++c.faults;
    for (const vakfuzz::fault& f : faults) ++c.fault_counts[static_cast<int>(f.kind)];
    report_fault(c, std::to_string(c.seed) + "-" + std::to_string(index), fc, runs, faults);
}

void print_tally(const char* title, const std::map<std::string, long>& m) {
    std::cout << "fuzz: " << title << ":";
    for (const auto& [name, n] : m) std::cout << "\n    " << name << ": " << n;
    std::cout << "\n";
}

int run_campaign(campaign& c, int jobs) {
    if (c.inputs > 0)
        std::cout << "fuzz: cases from index " << c.first << " of seed " << c.seed << " until " << c.inputs
                  << " runs, ";
    else std::cout << "fuzz: " << c.count << " cases from index " << c.first << " of seed " << c.seed << ", ";
    std::cout << jobs << " at once, on " << c.program;
    if (c.leak_every > 1) std::cout << ", the leak check on every " << c.leak_every << "th run";
    std::cout << std::endl;
    const auto start = steady::now();
    std::atomic<std::uint64_t> next{0};
    // A line of progress every tenth of the cases or of the runs.
    long step = std::max<long>(1, static_cast<long>(c.count / 10)), shown = 0;
    // The step must not be 0, since the workers divide by it. For a count of 25 it is 2, so a line
    // comes about every second case; for 5 it is 1.
    if (c.inputs > 0) step = std::max<long>(1, c.inputs / 10);
    auto worker = [&] {
        for (;;) {
            {
                std::lock_guard<std::mutex> g(c.lock);
                // The number of runs is looked at before a case is started, and a case under way
                // is finished. The campaign can therefore end with more runs than asked for, by
                // what the workers had in hand.
                if (c.inputs > 0 && c.runs >= c.inputs) return;
            }
            // The atomic counter gives each worker its own index, so no case is run twice. A
            // worker that draws an index past the count leaves, and the indices drawn in vain do
            // no harm.
            const std::uint64_t i = next++;
            if (c.inputs <= 0 && i >= c.count) return;
            run_case(c, c.first + i);
            // run_case has released the lock by now, so taking it here cannot block the thread on
            // itself.
            std::lock_guard<std::mutex> g(c.lock);
            const long done = c.inputs > 0 ? c.runs : c.cases + c.skipped;
            // `shown` is the last tenth printed, shared by the workers under the lock. A case of
            // several runs may jump over a tenth: with a step of 100, going from 95 to 213 runs
            // prints one line and sets it to 2.
            if (done / step <= shown) continue;
            shown = done / step;
            std::cout << "fuzz: " << c.cases + c.skipped << " cases, " << c.runs << " runs, " << c.faults
                      << " faulty cases, "
                      << static_cast<int>(std::chrono::duration<double>(steady::now() - start).count()) << " s"
                      << std::endl;
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
    // After the joins no worker is left, and the figures below read the tallies without the lock.
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(steady::now() - start).count();

    print_tally("cases by kind", c.case_kinds);
    // A label gets into run_labels by being counted, so its number is at least 1 and the means
    // below never divide by zero.
    std::cout << "fuzz: runs (inputs) by what they are, with their mean wall and processor time:";
    for (const auto& [name, n] : c.run_labels)
        std::cout << "\n    " << name << ": " << n << ", " << seconds_text(c.run_seconds[name] / static_cast<double>(n))
                  << " s, " << seconds_text(c.run_cpu[name] / static_cast<double>(n)) << " s";
    std::cout << "\n";
    std::cout << "fuzz: solve runs: " << c.staged << " staged, " << c.core
              << " core; staged with regions of 50 points or more: " << c.large_staged
              << " (58 to 63 points: " << c.near_limit << ", past 63: " << c.past_limit << ")\n";
    std::cout << "fuzz: solve searches that polled: " << c.polled << ", by the abort's time:";
    for (const auto& [name, n] : c.abort_times) std::cout << "\n    " << name << ": " << n;
    std::cout << "\n";
    print_tally("outcomes", c.outcomes);
    print_tally("differential pairs", c.differential);
    std::cout << "fuzz: extract pairs: " << c.pairs_run << " requests, " << c.pairs_staged_finished
              << " finished by the staged solver and run by the core, " << c.pairs_compared << " finished by both\n";
    print_tally("extract pairs", c.extract_pairs);
    print_tally("extract pairs by the board's source", c.pair_sources);
    std::cout << "fuzz: faults by kind:";
    for (int k = 0; k < vakfuzz::kFaultKinds; ++k)
        std::cout << "\n    " << vakfuzz::fault_name(static_cast<fault_kind>(k)) << ": " << c.fault_counts[k];
    std::cout << "\nfuzz: slowest run per mode:";
    for (const auto& [mode, s] : c.slowest) std::cout << " " << mode << " " << seconds_text(s) << " s;";
    std::cout << "\nfuzz: " << c.faults << " faulty cases in " << c.cases << " cases (" << c.runs << " runs), "
              << seconds_text(seconds) << " s, " << seconds_text(static_cast<double>(c.runs) / seconds) << " runs/s at "
              << jobs << " jobs; the program's processor time " << seconds_text(c.cpu) << " s, "
              << seconds_text(c.cpu / std::max<double>(1, static_cast<double>(c.runs))) << " s a run" << std::endl;
    return c.faults ? 1 : 0;
}

int replay(campaign& c, const std::vector<std::string>& files) {
    // A replay has to show a leak whatever --leak-every says, so the check is on for each file.
    c.leak_every = 1;
    int faults = 0;
    for (const std::string& name : files) {
        // A file holds one run, and it is judged by itself. Two solvers that disagreed will look
        // faultless here unless a run has a fault of its own; their comparison needs the whole
        // case, by the --seed and --first of the report.
        const judged_run j = run_one(c, vakfuzz::load_run(name));
        std::cout << name << " (" << j.planned.label << "): " << j.verdict.mode << ", " << j.verdict.outcome << ", "
                  << seconds_text(j.result.seconds) << " s\n";
        for (const vakfuzz::fault& f : j.verdict.faults)
            std::cout << "  FAULT " << vakfuzz::fault_name(f.kind) << ": " << f.detail << "\n";
        std::cout << "  stdout:\n" << head_of(j.result.out, 6) << "  stderr:\n" << head_of(j.result.err, 16);
        faults += !j.verdict.faults.empty();
    }
    return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    vak::CCmdLine cmd(kOptions);
    if (const int status = cmd.ParseCheck(argc, argv, std::cerr); status >= 0) return status;
    if (cmd.Get("program").empty()) {
        std::cerr << "fuzz: --program is required\n" << cmd.Usage();
        return 1;
    }
    // The sanitizers stop at the first report, so that it ends the run.
    setenv("ASAN_OPTIONS", "halt_on_error=1:detect_leaks=1:abort_on_error=1", 0);
    // The last argument 0 keeps a value that is already in the environment, so a user's own
    // sanitizer options win over these. Both calls come before the threads start, which later read
    // the environment in no_leak_options.
    setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1", 0);

    campaign c;
    try {
        // The absolute path makes the commands printed in the reports name the program from
        // whatever folder they are run. The std::sto conversions below throw on text without a
        // number, which ends in the catch with exit status 1.
        c.program = std::filesystem::absolute(cmd.Get("program")).string();
        c.seed = std::stoull(cmd.Get("seed"));
        c.first = std::stoull(cmd.Get("first"));
        c.count = std::stoull(cmd.Get("count"));
        c.inputs = std::stol(cmd.Get("inputs"));
        c.out = cmd.Get("out");
        // One value goes to both the maker of the cases and the judge, so that a case is planned
        // with the same bound it is held to later.
        c.judge.abort_bound = c.limits.abort_bound = std::stod(cmd.Get("abort-bound"));
        c.limits.extract_line = std::stod(cmd.Get("extract-limit"));
        c.limits.score = std::stod(cmd.Get("score-limit"));
        c.limits.pair_bound = std::stod(cmd.Get("pair-bound"));
        c.leak_every = std::max(1L, std::stol(cmd.Get("leak-every")));
        if (!cmd.Get("kind").empty()) {
            for (int k = 0; k < vakfuzz::kCaseKinds; ++k)
                if (cmd.Get("kind") == kKindWords[k]) c.only = k;
            if (c.only < 0) {
                std::cerr << "fuzz: no case kind " << cmd.Get("kind") << "\n";
                return 1;
            }
        }
        const int jobs = std::max(1, std::stoi(cmd.Get("jobs")));
        // A program that does not start would make every input a fault.
        const vakfuzz::child_result probe = vakfuzz::run_child({c.program, "--version"}, "", 20);
        if (probe.status != 0) {
            std::cerr << "fuzz: " << c.program << " --version does not run (status " << probe.status << ")\n";
            return 1;
        }
        if (cmd.Exist("replay")) return replay(c, cmd.Rest());
        return run_campaign(c, jobs);
    } catch (const std::exception& e) {
        std::cerr << "fuzz: " << e.what() << "\n";
        return 1;
    }
}
