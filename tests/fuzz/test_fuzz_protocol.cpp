// The protocol fuzzer's own parts: the judgement of a run (every kind of fault
// it must catch, and the clean endings it must pass), the child runner's time
// limit, and the inputs (the same bytes for the same seed and index, and the
// mutations the batch is meant to reach).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/child_run.h"
#include "fuzz/protocol_cases.h"

namespace {

using vakfuzz::child_result;

// Runs a shell script as the program under test.
child_result sh(const std::string& script, const std::string& input = "", double timeout_s = 20) {
    return vakfuzz::run_child({"/bin/sh", "-c", script}, input, timeout_s);
}

// ---------------------------------------------------------------- judgement

struct judge_case {
    const char* name;
    const char* script;
    const char* fault;  // the start of the fault, "" for a clean run
};

TEST(FuzzJudge, FaultsAndCleanEndings) {
    const judge_case cases[] = {
        {"final line", R"(echo '{"result":"success","target":17}')", ""},
        {"progress then final", R"(echo '{"result":"progress"}'; echo '{"result":"failure","target":3}')", ""},
        {"aborted line", R"(echo '{"result":"aborted","target":3}')", ""},
        {"input error", "echo 'input error: line holds a NUL byte' >&2; exit 1", ""},
        {"failure line with status 1", R"(echo '{"result":"failure","target":-1}'; exit 1)", ""},
        {"exit 0, no output", "exit 0", "exit 0 without a final line"},
        {"exit 0, progress only", R"(echo '{"result":"progress"}')", "exit 0 without a final line"},
        {"final without target", R"(echo '{"result":"success"}')", "exit 0 without a final line"},
        {"exit 1, silent", "exit 1", "exit 1 without a message"},
        {"exit 2", "echo x >&2; exit 2", "exit status 2"},
        {"segmentation fault", "kill -SEGV $$", "crash: signal 11"},
        {"abort", "kill -ABRT $$", "crash: signal 6"},
        {"address sanitizer", "echo '==1==ERROR: AddressSanitizer: heap-buffer-overflow' >&2; exit 1",
         "sanitizer report"},
        {"undefined behaviour", R"(echo '{"result":"success","target":1}'; echo 'a.cpp:3:4: runtime error: x' >&2)",
         "sanitizer report"},
        {"no JSON", "echo 'hello'", "output line that is no protocol object"},
        {"JSON without result", R"(echo '{"target":1}')", "output line that is no protocol object"},
        {"last line cut", R"(printf '{"result":"success","target":1')", "output line that is no protocol object"},
    };
    for (const judge_case& c : cases) {
        const child_result r = sh(c.script);
        const std::string fault = vakfuzz::judge_solve(r);
        if (*c.fault == '\0') EXPECT_EQ(fault, "") << c.name;
        else EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << c.name << ": " << fault;
    }
}

// A program that outlives the limit is a hang, its whole process group
// killed; one that reads its input to the end and answers is not.
TEST(FuzzJudge, HangsAndInput) {
    const child_result hang = sh("sleep 30 & sleep 30", "", 0.5);
    EXPECT_TRUE(hang.timed_out);
    EXPECT_LT(hang.seconds, 10);
    EXPECT_EQ(vakfuzz::judge_solve(hang).rfind("hang", 0), 0u);

    // More input than a pipe holds, read whole.
    const std::string input(std::size_t{3} << 20, 'x');
    const child_result echo = sh("wc -c", input);
    EXPECT_FALSE(echo.timed_out);
    EXPECT_EQ(echo.status, 0);
    EXPECT_EQ(std::stoul(echo.out), input.size());

    // A program that stops reading early takes no more, and the run ends.
    const child_result early = sh("head -c 10 >/dev/null; echo done", input);
    EXPECT_FALSE(early.timed_out);
    EXPECT_EQ(early.out, "done\n");
}

TEST(FuzzJudge, Outcomes) {
    EXPECT_EQ(vakfuzz::outcome_of(sh("echo 'bad' >&2; exit 1")), "input error");
    EXPECT_EQ(vakfuzz::outcome_of(sh(R"(echo '{"result":"success","target":1,"hantei":1}')")), "answered");
    EXPECT_EQ(vakfuzz::outcome_of(sh(R"(echo '{"result":"success","target":1,"hantei":12}')")), "no answer");
    EXPECT_EQ(vakfuzz::outcome_of(sh(R"(echo '{"result":"aborted","target":1}')")), "aborted");
}

// ---------------------------------------------------------------- inputs

TEST(FuzzCases, SameSeedSameBytes) {
    for (std::uint64_t i : {0u, 1u, 77u, 2999u}) {
        const vakfuzz::fuzz_case a = vakfuzz::make_case(1, i), b = vakfuzz::make_case(1, i);
        EXPECT_EQ(a.input, b.input) << i;
        EXPECT_EQ(a.steps, b.steps) << i;
    }
    EXPECT_NE(vakfuzz::make_case(1, 5).input, vakfuzz::make_case(2, 5).input);
    EXPECT_NE(vakfuzz::make_case(1, 5).input, vakfuzz::make_case(1, 6).input);
}

// The first thousand inputs of a seed reach every seed problem and the kinds of
// input the fuzzer is for (values nested 20000 deep among them).
TEST(FuzzCases, BatchReachesEveryKind) {
    std::vector<int> seeds(vakfuzz::seed_names().size());
    int nul = 0, long_line = 0, control = 0, after_value = 0, wild = 0, tame = 0, inconsistent = 0, nesting = 0,
        deep = 0;
    for (std::uint64_t i = 0; i < 1000; ++i) {
        const vakfuzz::fuzz_case c = vakfuzz::make_case(1, i);
        ASSERT_FALSE(c.steps.empty());
        for (std::size_t s = 0; s < seeds.size(); ++s) seeds[s] += c.steps[0] == "seed: " + vakfuzz::seed_names()[s];
        nul += c.input.find('\0') != std::string::npos;
        std::size_t longest = 0;
        for (std::size_t at = 0; at < c.input.size();) {
            std::size_t lf = c.input.find('\n', at);
            if (lf == std::string::npos) lf = c.input.size();
            longest = std::max(longest, lf - at);
            at = lf + 1;
        }
        long_line += longest > (std::size_t{1} << 20);
        deep += std::count(c.input.begin(), c.input.end(), '[') > 10000;
        control += c.input.find_first_of("\x01\x07\x1b\x1f") != std::string::npos;
        for (const std::string& s : c.steps) {
            after_value += s.find("after the value") != std::string::npos;
            wild += s.rfind("wild ", 0) == 0;
            tame += s.rfind("point codes", 0) == 0 || s.rfind("code block", 0) == 0;
            inconsistent += s.find("colours swapped") != std::string::npos ||
                            s.find("empty point coded a stone") != std::string::npos;
            nesting += s.find("nesting") != std::string::npos;
        }
    }
    for (std::size_t s = 0; s < seeds.size(); ++s) EXPECT_GT(seeds[s], 20) << vakfuzz::seed_names()[s];
    EXPECT_GT(nul, 20);
    EXPECT_GT(long_line, 10);
    EXPECT_GT(control, 20);
    EXPECT_GT(after_value, 20);
    EXPECT_GT(wild, 200);
    EXPECT_GT(tame, 100);
    EXPECT_GT(inconsistent, 50);
    EXPECT_GT(nesting, 5);
    EXPECT_GT(deep, 0);
}

}  // namespace
