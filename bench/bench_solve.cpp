// Solves a fixed suite of problems with each core configuration, driven as the
// solve driver drives it, and prints per problem the nodes, the time per solve
// and the nodes per second; per configuration the total node count (a signature
// that changes only when the search changes), and at the end the totals side by
// side: both widths, the flat evaluation against the full ordering, and the
// 64-bit core with the sub-problem rule.
//
// bench_solve --signature solves each problem once per configuration and prints
// only the node totals, one number per configuration on one line; scripts/test
// compares that line with bench/signature.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/core_drive.h"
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

struct config {
    const char* name;
    int width;
    int flat;
    bool rule_p;
};

struct totals {
    long long nodes = 0;
    long long questions = 0;
    double seconds = 0;
};

vaktest::drive_options options_for(const config& b, const bench_problem& p) {
    vaktest::drive_options o;
    o.width = b.width;
    o.flat = b.flat;
    o.rule_p = b.rule_p;
    o.to_move = p.to_move;
    o.sekiiki = p.sekiiki;
    return o;
}

// Node total of one configuration, each problem solved once.
long long signature_nodes(const config& b, const std::vector<bench_problem>& problems) {
    long long nodes = 0;
    for (const auto& p : problems) nodes += vaktest::drive_core(p.rows, options_for(b, p)).nodes;
    return nodes;
}

totals run(const config& b, const std::vector<bench_problem>& problems) {
    totals t;
    std::printf("== %s\n%-28s %10s %12s %14s %7s %9s\n", b.name, "problem", "nodes", "ms/solve", "nodes/s", "status",
                "questions");
    for (const auto& p : problems) {
        const vaktest::drive_options o = options_for(b, p);
        // Repeat until 20 ms have passed; the node count is that of one solve.
        vaktest::drive_result r;
        int reps = 0;
        const auto t0 = std::chrono::steady_clock::now();
        double elapsed = 0;
        do {
            r = vaktest::drive_core(p.rows, o);
            ++reps;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        } while (elapsed < 0.02);
        const double per = elapsed / reps;
        t.nodes += r.nodes;
        t.questions += r.questions;
        t.seconds += per;
        std::printf("%-28s %10lld %12.3f %14.0f %7d %9d\n", p.name.c_str(), r.nodes, per * 1e3,
                    per > 0 ? static_cast<double>(r.nodes) / per : 0.0, r.status, r.questions);
    }
    std::printf("%s: total nodes %lld, %.1f ms, %.0f nodes/s, %lld questions\n\n", b.name, t.nodes, t.seconds * 1e3,
                t.seconds > 0 ? static_cast<double>(t.nodes) / t.seconds : 0.0, t.questions);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // "32-bit evaluated": the attacker's own evaluation (short and full
    // modes), the defender flat.
    const config configs[] = {
        {"32-bit flat", 32, 1, false}, {"32-bit evaluated", 32, 0, false},   {"64-bit flat", 64, 1, false},
        {"64-bit full", 64, 0, false}, {"64-bit full, rule p", 64, 0, true},
    };
    const auto problems = suite();
    if (argc > 1) {
        if (argc != 2 || std::strcmp(argv[1], "--signature") != 0) {
            std::fprintf(stderr, "usage: bench_solve [--signature]\n");
            return 1;
        }
        for (int i = 0; i < 5; ++i) std::printf(i ? " %lld" : "%lld", signature_nodes(configs[i], problems));
        std::printf("\n");
        return 0;
    }
    totals all[5];
    long long all_nodes = 0;
    for (int i = 0; i < 5; ++i) {
        all[i] = run(configs[i], problems);
        all_nodes += all[i].nodes;
    }
    std::printf("%-22s %12s %10s %14s %10s\n", "configuration", "total nodes", "ms", "nodes/s", "questions");
    for (int i = 0; i < 5; ++i)
        std::printf("%-22s %12lld %10.1f %14.0f %10lld\n", configs[i].name, all[i].nodes, all[i].seconds * 1e3,
                    all[i].seconds > 0 ? static_cast<double>(all[i].nodes) / all[i].seconds : 0.0, all[i].questions);
    std::printf("32-bit evaluated / flat nodes: %.3f\n",
                all[0].nodes > 0 ? static_cast<double>(all[1].nodes) / all[0].nodes : 0.0);
    std::printf("64-bit full / flat nodes: %.3f\n",
                all[2].nodes > 0 ? static_cast<double>(all[3].nodes) / all[2].nodes : 0.0);
    std::printf("total nodes %lld\n", all_nodes);
    return 0;
}
