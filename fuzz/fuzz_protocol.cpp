// The protocol fuzzer: runs `vak --mode solve` on mutated solve requests and
// reply lines, several programs at once, and reports every input that makes
// it crash, report a sanitizer error, hang, or end with status 0 without a
// final line. The input of each fault is saved for replay; the exit status is
// 1 when there was a fault.
//
//   fuzz_protocol --program build/asan/host/vak --seed 1 --count 3000 --jobs 2
//   fuzz_protocol --program build/asan/host/vak --replay build/fuzz-faults/case-1-17.txt
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/child_run.h"
#include "fuzz/protocol_cases.h"
#include "host/cmdline.h"

namespace {

using steady = std::chrono::steady_clock;

const vak::COption kOptions[] = {
    {"program", 'p', "the vak program to run (the sanitizer build: build/asan/host/vak)", true, "", {}},
    {"seed", 's', "seed of the inputs", true, "1", {}},
    {"count", 'n', "number of inputs", true, "1000", {}},
    {"first", '\0', "index of the first input", true, "0", {}},
    {"jobs", 'j', "programs run at once", true, "2", {}},
    {"timeout", 't', "seconds a run may take, plus 11 per reply line, before it counts as a hang", true, "20", {}},
    {"out", 'o', "folder for the inputs that found a fault", true, "build/fuzz-faults", {}},
    {"replay", '\0', "judge the input files named after the options", false, "", {}},
};

// The first lines of a text, indented.
std::string head_of(const std::string& text, int lines) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; lines-- > 0 && std::getline(in, line);) out += "    " + line.substr(0, 300) + "\n";
    return out;
}

struct batch {
    std::string program;
    std::uint64_t seed = 1, first = 0, count = 0;
    double timeout = 20;
    std::filesystem::path out;

    std::mutex lock;
    std::map<std::string, long> outcomes;
    long faults = 0, done = 0;
    double slowest = 0;
};

void report_fault(batch& b, const std::string& name, const std::string& input, const std::string& steps,
                  const std::string& fault, const vakfuzz::child_result& r) {
    std::filesystem::create_directories(b.out);
    const std::filesystem::path file = b.out / ("case-" + name + ".txt");
    std::ofstream(file, std::ios::binary) << input;
    std::ofstream(b.out / ("case-" + name + ".stderr.txt"), std::ios::binary) << r.err;
    std::cout << "FAULT " << name << ": " << fault << "\n"
              << "  steps: " << steps << "\n"
              << "  input: " << file.string() << "\n"
              << "  replay: " << b.program << " --mode solve < " << file.string() << "\n"
              << "  stderr:\n"
              << head_of(r.err, 24) << std::flush;
}

void run_one(batch& b, std::uint64_t index) {
    const vakfuzz::fuzz_case c = vakfuzz::make_case(b.seed, index);
    const vakfuzz::child_result r =
        vakfuzz::run_child({b.program, "--mode", "solve"}, c.input, b.timeout + 11.0 * c.reply_lines);
    const std::string fault = vakfuzz::judge_solve(r);
    std::lock_guard<std::mutex> g(b.lock);
    ++b.done;
    if (r.seconds > b.slowest) b.slowest = r.seconds;
    if (fault.empty()) {
        ++b.outcomes[vakfuzz::outcome_of(r)];
        return;
    }
    ++b.faults;
    std::string steps;
    for (const std::string& s : c.steps) steps += (steps.empty() ? "" : "; ") + s;
    report_fault(b, std::to_string(b.seed) + "-" + std::to_string(index), c.input, steps, fault, r);
}

int run_batch(batch& b, int jobs) {
    std::cout << "fuzz: " << b.count << " inputs from index " << b.first << " of seed " << b.seed << ", " << jobs
              << " at once, on " << b.program << std::endl;
    const auto start = steady::now();
    std::atomic<std::uint64_t> next{0};
    auto worker = [&] {
        for (std::uint64_t i; (i = next++) < b.count;) {
            run_one(b, b.first + i);
            std::lock_guard<std::mutex> g(b.lock);
            const long finished = b.done;
            if (b.count >= 10 && finished % static_cast<long>(b.count / 10) == 0)
                std::cout << "fuzz: " << finished << "/" << b.count << " inputs, " << b.faults << " faults, "
                          << static_cast<int>(std::chrono::duration<double>(steady::now() - start).count()) << " s"
                          << std::endl;
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
    for (auto& t : threads) t.join();

    std::cout << "fuzz: outcomes:";
    for (const auto& [name, n] : b.outcomes) std::cout << " " << name << " " << n << ";";
    std::cout << " slowest run " << static_cast<int>(b.slowest * 1000) << " ms";
    std::cout << "\nfuzz: " << b.faults << " faults in " << b.done << " inputs, "
              << static_cast<int>(std::chrono::duration<double>(steady::now() - start).count()) << " s" << std::endl;
    return b.faults ? 1 : 0;
}

int replay(batch& b, const std::vector<std::string>& files) {
    int faults = 0;
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::cerr << "fuzz: cannot read " << name << "\n";
            return 1;
        }
        const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const vakfuzz::child_result r = vakfuzz::run_child({b.program, "--mode", "solve"}, input, b.timeout + 44.0);
        const std::string fault = vakfuzz::judge_solve(r);
        std::cout << name << ": " << (fault.empty() ? vakfuzz::outcome_of(r) : "FAULT " + fault) << "\n"
                  << head_of(r.err, 24);
        faults += !fault.empty();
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
    setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1", 0);

    batch b;
    try {
        b.program = std::filesystem::absolute(cmd.Get("program")).string();
        b.seed = std::stoull(cmd.Get("seed"));
        b.first = std::stoull(cmd.Get("first"));
        b.count = std::stoull(cmd.Get("count"));
        b.timeout = std::stod(cmd.Get("timeout"));
        b.out = cmd.Get("out");
        const int jobs = std::max(1, std::stoi(cmd.Get("jobs")));
        // A program that does not start would make every input a fault.
        const vakfuzz::child_result probe = vakfuzz::run_child({b.program, "--version"}, "", b.timeout);
        if (probe.status != 0) {
            std::cerr << "fuzz: " << b.program << " --version does not run (status " << probe.status << ")\n";
            return 1;
        }
        if (cmd.Exist("replay")) return replay(b, cmd.Rest());
        return run_batch(b, jobs);
    } catch (const std::exception& e) {
        std::cerr << "fuzz: " << e.what() << "\n";
        return 1;
    }
}
