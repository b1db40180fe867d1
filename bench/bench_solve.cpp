// Solves a fixed suite of problems with each core configuration, driven as the
// solve driver drives it, and prints per problem the nodes, the time per solve
// and the nodes per second; per configuration the total node count (a signature
// that changes only when the search changes), and at the end the totals side by
// side: both widths, the flat evaluation against the full ordering, and the
// 64-bit core with the sub-problem rule.
//
// bench_solve --signature solves each problem once per configuration (the
// staged flat one aside) and prints only the node totals, one number per
// configuration on one line; scripts/test compares that line with bench/signature.
//
// bench_solve --families [max_steps] solves the families of slow shapes at
// growing size with both widths, flat and evaluated, and with the staged
// solver flat, evaluated and with its question stages, and prints the growth
// table: nodes and seconds against the empty points of each problem, whether
// the verdicts agree, and the staged solver's nodes per side and questions.
//
// bench_solve --memo [max_steps] takes the memo census of the staged solver
// (staged_memo.h) on the families and two slow corner problems, with its own
// evaluations and with every question stage: node checks, repeats of settled
// positions and why GK did not settle them, and the GK and GP counters.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/staged_families.h"
#include "bench/staged_memo.h"
#include "tests/support/core_drive.h"
#include "tests/support/staged_drive.h"
#include "tests/support/tiny_problems.h"
#include "tests/support/wide_problems.h"

namespace {

struct bench_problem {
    std::string name;
    std::vector<std::string> rows;
    int to_move;
    int sekiiki;
};

// Textbook shapes with both seki switches, generated tiny problems of a fixed
// seed, three problems large enough to recycle a one-block memo, and larger
// generated problems of 20 to 30 region points.
std::vector<bench_problem> suite() {
    std::vector<bench_problem> out;
    for (const auto& s : vaktest::textbook_shapes())
        for (const int seki : {0, 1}) out.push_back({s.name + (seki ? " s1" : " s0"), s.rows, s.to_move, seki});
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        const auto pr = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3));
        out.push_back({"gen " + std::to_string(i) + " " + pr.name, pr.rows, pr.to_move, i % 2});
    }
    const std::vector<std::vector<std::string>> big = {
        {"...XTM#", "....OM#", "..OOOM#", ".OMMMM#", "OMM####", "MM#####", "#######"},
        {"....TM#", "....OM#", ".O.OOM#", "OMOMOM#", "MMMMOM#", "###MMM#", "#######"},
        {"..O.M##", "...TMM#", "...OOM#", "..OMMM#", "OOMM###", "MMM####", "#######"},
    };
    const int big_move[3] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) out.push_back({"big " + std::to_string(i), big[i], big_move[i], 1});
    std::mt19937 wide_rng(8);
    for (int i = 0; i < 12; ++i) {
        const auto pr = vaktest::random_wide(wide_rng, i, 11);
        out.push_back({pr.name, pr.rows, pr.to_move, (i / 2) % 2});
    }
    return out;
}

// Families of slow shapes, each at growing size: empty edge spaces 2xk,
// corner spaces 3xk with an attacker stone, a bent three of attacker stones in
// a wider empty corner, a straight three with loose points outside its wall.
// Every problem has 10 to 25 empty region points; the attacker moves first.
struct family_problem {
    std::string family;
    int empty;  // empty region points
    std::vector<std::string> rows;
};

std::vector<std::string> square(std::vector<std::string> rows) {
    std::size_t n = rows.size();
    for (const auto& r : rows) n = std::max(n, r.size());
    for (auto& r : rows) r.resize(n, '#');
    rows.resize(n, std::string(n, '#'));
    return rows;
}

int empty_points(const std::vector<std::string>& rows) {
    int k = 0;
    for (const auto& r : rows) k += static_cast<int>(std::count(r.begin(), r.end(), '.'));
    return k;
}

std::vector<family_problem> families() {
    std::vector<family_problem> out;
    auto add = [&](const std::string& f, std::vector<std::string> rows) {
        rows = square(std::move(rows));
        out.push_back({f, empty_points(rows), rows});
    };
    // A 2xk space on the edge, closed by the defender at both ends.
    auto row = [](const char* head, char fill, int k, const char* tail) {
        std::string r(head);
        r.append(static_cast<std::size_t>(k), fill);
        r.append(tail);
        return r;
    };
    for (int k = 5; k <= 12; ++k)
        add("edge 2xk",
            {row("MO", '.', k, "OM"), row("MO", '.', k, "OM"), row("MT", 'O', k, "OM"), row("", 'M', k + 4, "")});
    // A 3xk corner space with an attacker stone inside.
    for (int k = 4; k <= 8; ++k) {
        std::vector<std::string> rows;
        for (int r = 0; r < 3; ++r) rows.push_back(row("", '.', k, "OM"));
        rows[1][1] = 'X';
        rows.push_back(row("T", 'O', k, "M"));
        rows.push_back(row("", 'M', k + 2, ""));
        add("corner 3xk + X", rows);
    }
    // A bent three of attacker stones in the corner of a wider empty space.
    for (int k = 4; k <= 9; ++k) {
        std::vector<std::string> rows;
        for (int r = 0; r < 3; ++r) rows.push_back(row("", '.', k, "OM"));
        rows[0][1] = rows[1][0] = rows[1][1] = 'X';
        rows.push_back(row("T", 'O', k, "M"));
        rows.push_back(row("", 'M', k + 2, ""));
        add("bent three in corner", rows);
    }
    // A straight three with loose points outside its wall.
    for (int j = 1; j <= 5; ++j)
        add("straight three + loose",
            {row("T...O", '.', j, "M"), row("OOOOO", '.', j, "M"), row("", '.', 5 + j, "M"), row("", 'M', 6 + j, "")});
    return out;
}

// One solve of a family problem: nodes, seconds, final status, and whether the
// step cap cut it.
struct family_run {
    long long nodes = 0;
    double seconds = 0;
    int status = 0;
    bool capped = false;
    std::set<int> wins;
};

family_run solve_family(const family_problem& p, int width, int flat, long long max_steps) {
    vaktest::drive_options o;
    o.width = width;
    o.flat = flat;
    o.to_move = 2;
    o.max_steps = max_steps;
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = vaktest::drive_core(p.rows, o);
    family_run f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    f.nodes = r.nodes;
    f.status = r.status;
    f.capped = r.capped;
    f.wins = r.wins;
    return f;
}

// The growth table: per problem, time and nodes at both widths, flat and
// evaluated, and of the staged solver ("cap" when the step cap cut the search,
// "d" after the depth limit); "agree" when every finished solve gives the
// same status and winning first moves. Then the staged solver's nodes per
// side, questions (failed answers) and the time spent answering them.
void run_families(long long max_steps) {
    const struct {
        const char* name;
        int width, flat;
    } cols[] = {{"32 flat", 32, 1}, {"32 eval", 32, 0}, {"64 flat", 64, 1}, {"64 eval", 64, 0}};
    const struct {
        const char* name;
        vakbench::staged_mode mode;
    } staged_cols[] = {{"st flat", vakbench::staged_mode::flat},
                       {"st eval", vakbench::staged_mode::evaluated},
                       {"st stage", vakbench::staged_mode::stages}};
    constexpr int kStaged = static_cast<int>(std::size(staged_cols));
    const auto mark = [](bool capped, int status) { return capped ? "cap" : status == TSU_DEPTH_LIMIT ? "d" : ""; };
    std::printf("%-24s %5s", "family", "empty");
    for (const auto& c : cols) std::printf(" | %-8s %10s %8s", c.name, "nodes", "s");
    for (const auto& c : staged_cols) std::printf(" | %-8s %10s %8s", c.name, "nodes", "s");
    std::printf(" | verdicts\n");
    std::vector<std::vector<vakbench::staged_run>> detail;
    for (const auto& p : families()) {
        std::printf("%-24s %5d", p.family.c_str(), p.empty);
        std::set<std::pair<int, std::set<int>>> verdicts;
        for (const auto& c : cols) {
            const family_run r = solve_family(p, c.width, c.flat, max_steps);
            std::printf(" | %-8s %10lld %8.3f", mark(r.capped, r.status), r.nodes, r.seconds);
            if (!r.capped && r.status != TSU_DEPTH_LIMIT) verdicts.insert({r.status, r.wins});
        }
        detail.emplace_back();
        for (const auto& c : staged_cols) {
            const auto r = vakbench::solve_staged(p.rows, c.mode, max_steps);
            std::printf(" | %-8s %10lld %8.3f", mark(r.capped, r.status), r.nodes_attacker + r.nodes_defender,
                        r.seconds);
            if (!r.capped && r.status != TSU_DEPTH_LIMIT) verdicts.insert({r.status, r.wins});
            detail.back().push_back(r);
        }
        std::printf(" | %s\n", verdicts.size() <= 1 ? "agree" : "DIFFER");
        std::fflush(stdout);
    }
    std::printf("\nstaged solver: nodes attacker/defender, status, steps; questions (failed), answer seconds\n");
    std::printf("%-24s %5s", "family", "empty");
    for (const auto& c : staged_cols) std::printf(" | %-8s %19s %6s %9s", c.name, "att/def", "status", "steps");
    std::printf(" | %9s %8s\n", "questions", "answer s");
    int i = 0;
    for (const auto& p : families()) {
        std::printf("%-24s %5d", p.family.c_str(), p.empty);
        for (int k = 0; k < kStaged; ++k) {
            const auto& r = detail[i][k];
            std::printf(" | %-8s %9lld/%9lld %6d %9lld", mark(r.capped, r.status), r.nodes_attacker, r.nodes_defender,
                        r.status, r.steps);
        }
        const auto& q = detail[i][kStaged - 1];
        std::printf(" | %5d (%d) %8.3f\n", q.questions, q.failed_answers, q.answer_seconds);
        ++i;
    }
}

// Two corner problems past a minute in both solvers: an attacker's bent
// three and a lone stone in a 4x6 corner space, and a 3x7 corner space with
// an attacker stone on the 2-2 point; pass mode from the start (mode word 0),
// seki counts as life.
std::vector<family_problem> slow_corners() {
    std::vector<family_problem> out;
    const std::vector<std::vector<std::string>> boards = {
        {"......OM#####", ".X..X.OM#####", "...X..OM#####", "......OM#####", "OOOTOOOM#####", "MMMMMMMM#####",
         "#############", "#############", "#############", "#############", "#############", "#############",
         "#############"},
        {".......OM####", ".X.....OM####", ".......OM####", "OTOOOOOOM####", "MMMMMMMMM####", "#############",
         "#############", "#############", "#############", "#############", "#############", "#############",
         "#############"},
    };
    const char* names[] = {"corner 4x6 + three X", "corner 3x7 + X"};
    for (int i = 0; i < 2; ++i) out.push_back({names[i], empty_points(boards[i]), boards[i]});
    return out;
}

// The memo census tables (staged_memo.h), one row per problem and mode: the
// counts, then why the repeats searched again were not settled through GK.
void run_memo(long long max_steps) {
    struct run {
        std::string name;
        int empty;
        bool stages;
        vakbench::memo_census c;
    };
    std::vector<run> runs;
    std::printf("%-24s %5s %-6s %4s %9s %8s | %9s %9s %9s | %8s %8s %8s | %8s %8s %8s | %7s %7s %7s %6s\n", "problem",
                "empty", "mode", "end", "steps", "s", "checks", "distinct", "repeats", "by GK", "by rule", "again",
                "GK hit", "GK miss", "GK reg", "GP ans", "GP none", "GP reg", "quest");
    auto row = [&runs](const family_problem& p, bool stages, int sekiiki, int yosekou, long long cap) {
        const vakbench::memo_census c = vakbench::census_staged(p.rows, stages, sekiiki, yosekou, cap);
        std::printf(
            "%-24s %5d %-6s %4s %9lld %8.2f | %9lld %9lld %9lld | %8lld %8lld %8lld | %8lld %8lld %8lld |"
            " %7lld %7lld %7lld %6lld\n",
            p.family.c_str(), p.empty, stages ? "stages" : "eval",
            c.capped                      ? "cap"
            : c.status == TSU_DEPTH_LIMIT ? "d"
                                          : "",
            c.steps, c.seconds, c.examined, c.distinct, c.repeats, c.by_gk, c.by_rule, c.again, c.gk_hits, c.gk_misses,
            c.gk_registrations, c.gp_answers, c.gp_none, c.gp_registrations, c.questions);
        std::fflush(stdout);
        runs.push_back({p.family, p.empty, stages, c});
    };
    for (const auto& p : families())
        for (const bool stages : {false, true}) row(p, stages, 0, 3, max_steps);
    for (const auto& p : slow_corners())
        for (const bool stages : {false, true}) row(p, stages, 1, 0, max_steps);

    using C = vakbench::memo_census;
    const char* lost_names[C::lost_whys] = {"unreg", "key",  "skipped", "no node", "side",
                                            "mode",  "goal", "point",   "value",   "match"};
    const char* won_names[C::won_whys] = {"unheld",  "pass",    "excl", "skipped", "key",
                                          "reflood", "no node", "kind", "point",   "value"};
    std::printf("\nrepeats searched again: lost before (the node's probe) | won before (the children's probes)\n");
    std::printf("%-24s %5s %-6s %8s |", "problem", "empty", "mode", "again");
    for (const char* n : lost_names) std::printf(" %7s", n);
    std::printf(" |");
    for (const char* n : won_names) std::printf(" %7s", n);
    std::printf("\n");
    for (const auto& r : runs) {
        std::printf("%-24s %5d %-6s %8lld |", r.name.c_str(), r.empty, r.stages ? "stages" : "eval", r.c.again);
        for (const long long v : r.c.lost) std::printf(" %7lld", v);
        std::printf(" |");
        for (const long long v : r.c.won) std::printf(" %7lld", v);
        std::printf("\n");
    }
}

struct config {
    const char* name;
    int width;  // 32 or 64 a core build, 0 the staged solver
    int flat;
    bool rule_p;
    std::uint32_t rule_bits = 0;  // staged: question stages
};

// One solve with the configuration's solver.
vaktest::drive_result solve(const config& b, const std::vector<std::string>& rows, const vaktest::drive_options& o) {
    return b.width == 0 ? vaktest::drive_staged(rows, o) : vaktest::drive_core(rows, o);
}

struct totals {
    long long nodes = 0;
    long long questions = 0;
    long long answered = 0;
    long long memo = 0;
    double seconds = 0;
};

vaktest::drive_options options_for(const config& b, const bench_problem& p) {
    vaktest::drive_options o;
    o.width = b.width;
    o.flat = b.flat;
    o.rule_p = b.rule_p;
    o.rule_bits = b.rule_bits;
    o.to_move = p.to_move;
    o.sekiiki = p.sekiiki;
    return o;
}

// Node total of one configuration, each problem solved once.
long long signature_nodes(const config& b, const std::vector<bench_problem>& problems) {
    long long nodes = 0;
    for (const auto& p : problems) nodes += solve(b, p.rows, options_for(b, p)).nodes;
    return nodes;
}

totals run(const config& b, const std::vector<bench_problem>& problems) {
    totals t;
    std::printf("== %s\n%-28s %10s %12s %14s %7s %9s %9s %9s\n", b.name, "problem", "nodes", "ms/solve", "nodes/s",
                "status", "questions", "answered", "memo");
    for (const auto& p : problems) {
        const vaktest::drive_options o = options_for(b, p);
        // Repeat until 20 ms have passed; the node count is that of one solve.
        vaktest::drive_result r;
        int reps = 0;
        const auto t0 = std::chrono::steady_clock::now();
        double elapsed = 0;
        do {
            r = solve(b, p.rows, o);
            ++reps;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        } while (elapsed < 0.02);
        const double per = elapsed / reps;
        t.nodes += r.nodes;
        t.questions += r.questions;
        t.answered += r.answered;
        t.memo += r.memo_answers;
        t.seconds += per;
        std::printf("%-28s %10lld %12.3f %14.0f %7d %9d %9d %9lld\n", p.name.c_str(), r.nodes, per * 1e3,
                    per > 0 ? static_cast<double>(r.nodes) / per : 0.0, r.status, r.questions, r.answered,
                    r.memo_answers);
    }
    std::printf("%s: total nodes %lld, %.1f ms, %.0f nodes/s, %lld questions, %lld answered, %lld from memo\n\n",
                b.name, t.nodes, t.seconds * 1e3, t.seconds > 0 ? static_cast<double>(t.nodes) / t.seconds : 0.0,
                t.questions, t.answered, t.memo);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // "32-bit evaluated": both sides' own evaluations. The staged solver runs
    // flat, with its own evaluations, and with its question stages (answered
    // by the 32-bit core). The signature takes every configuration but the
    // staged flat one, which only times the flat order.
    const std::uint32_t abc = TSU_RULE_A | TSU_RULE_B | TSU_RULE_C, pq = TSU_RULE_P | TSU_RULE_Q;
    const config configs[] = {
        {"32-bit flat", 32, 1, false},           {"32-bit evaluated", 32, 0, false},
        {"64-bit flat", 64, 1, false},           {"64-bit full", 64, 0, false},
        {"64-bit full, rule p", 64, 0, true},    {"staged flat", 0, 1, false},
        {"staged evaluated", 0, 0, false},       {"staged, stages a b c", 0, 0, false, abc},
        {"staged, stages p q", 0, 0, false, pq}, {"staged, all stages", 0, 0, false, abc | pq | TSU_RULE_O},
    };
    constexpr int kConfigs = static_cast<int>(std::size(configs));
    const auto problems = suite();
    if (argc > 1 && std::strcmp(argv[1], "--families") == 0) {
        run_families(argc > 2 ? std::atoll(argv[2]) : 2'000'000);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--memo") == 0) {
        run_memo(argc > 2 ? std::atoll(argv[2]) : 2'000'000);
        return 0;
    }
    if (argc > 1) {
        if (argc != 2 || std::strcmp(argv[1], "--signature") != 0) {
            std::fprintf(stderr, "usage: bench_solve [--signature | --families [max_steps] | --memo [max_steps]]\n");
            return 1;
        }
        for (int i = 0; i < kConfigs; ++i) {
            if (std::strcmp(configs[i].name, "staged flat") == 0) continue;
            std::printf(i ? " %lld" : "%lld", signature_nodes(configs[i], problems));
        }
        std::printf("\n");
        return 0;
    }
    totals all[kConfigs];
    long long all_nodes = 0;
    for (int i = 0; i < kConfigs; ++i) {
        all[i] = run(configs[i], problems);
        all_nodes += all[i].nodes;
    }
    std::printf("%-22s %12s %10s %14s %10s %10s %10s\n", "configuration", "total nodes", "ms", "nodes/s", "questions",
                "answered", "memo");
    for (int i = 0; i < kConfigs; ++i)
        std::printf("%-22s %12lld %10.1f %14.0f %10lld %10lld %10lld\n", configs[i].name, all[i].nodes,
                    all[i].seconds * 1e3, all[i].seconds > 0 ? static_cast<double>(all[i].nodes) / all[i].seconds : 0.0,
                    all[i].questions, all[i].answered, all[i].memo);
    std::printf("32-bit evaluated / flat nodes: %.3f\n",
                all[0].nodes > 0 ? static_cast<double>(all[1].nodes) / all[0].nodes : 0.0);
    std::printf("64-bit full / flat nodes: %.3f\n",
                all[2].nodes > 0 ? static_cast<double>(all[3].nodes) / all[2].nodes : 0.0);
    std::printf("total nodes %lld\n", all_nodes);
    return 0;
}
