// Solves a fixed suite of tiny problems with each core build, driven as the solve
// driver drives it, and prints per problem the nodes, the time per solve and the
// nodes per second; at the end the total node count of each build and of all,
// a signature that changes only when the search changes.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/core_drive.cpp"
#include "tests/support/tiny_problems.cpp"

namespace {

struct bench_problem {
    std::string name;
    std::vector<std::string> rows;
    int to_move;
    int sekiiki;
};

// Textbook shapes with both seki switches, generated problems of a fixed seed,
// and three problems large enough to recycle a one-block memo.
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
    return out;
}

}  // namespace

int main() {
    struct build {
        const char* name;
        int width;
        int flat;
    };
    const build builds[] = {{"32-bit flat", 32, 1}, {"32-bit evaluated", 32, 0}, {"64-bit", 64, 0}};
    const auto problems = suite();
    long long all_nodes = 0;
    for (const build& b : builds) {
        long long total = 0;
        double seconds = 0;
        std::printf("== %s\n%-28s %10s %12s %14s %7s\n", b.name, "problem", "nodes", "ms/solve", "nodes/s", "status");
        for (const auto& p : problems) {
            vaktest::drive_options o;
            o.width = b.width;
            o.flat = b.flat;
            o.to_move = p.to_move;
            o.sekiiki = p.sekiiki;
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
            total += r.nodes;
            seconds += per;
            std::printf("%-28s %10lld %12.3f %14.0f %7d\n", p.name.c_str(), r.nodes, per * 1e3,
                        per > 0 ? static_cast<double>(r.nodes) / per : 0.0, r.status);
        }
        std::printf("%s: total nodes %lld, %.1f ms, %.0f nodes/s\n\n", b.name, total, seconds * 1e3,
                    seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
        all_nodes += total;
    }
    std::printf("total nodes %lld\n", all_nodes);
    return 0;
}
