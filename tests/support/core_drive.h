// Drives a core build through its entries the way the solve driver does: board
// definition, load, the host's solve loop (drive_loop.h: steps until a final
// status collecting every winning first move reported at the base, questions
// answered, re-arms while a pass over the root found nothing), then free.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/support/drive_loop.h"
#include "tests/support/point_codes.h"
#include "tsume/tsume.h"

namespace vaktest {

struct drive_options {
    int width = 32;   // 32: tsuctl, 64: tsuctb
    int to_move = 2;  // 1 the defender first, 2 the attacker
    int sekiiki = 0;
    int yosekou = 3;
    int extra_flags = 0;
    std::int64_t memory_budget = std::int64_t{1} << 26;
    int flat = 1;                 // order with the flat evaluation
    bool rearm = true;            // re-arm (0,1), (1,1), (1,3) while nothing was found
    bool rule_p = false;          // 64-bit: pose sub-problems (answered as `answer` says)
    std::uint32_t rule_bits = 0;  // staged: TSU_RULE_* question stages switched on
    long long max_steps = 20'000'000;
    std::vector<int> mask;  // first moves the host excludes (board points, n*n the pass)
    // 64-bit and staged: the host's answer to a question; when empty the
    // 32-bit core answers it (answer_request, max_steps steps).
    answer_fn answer;
    // Watches every step of the search (drive_loop.h); empty: none.
    std::function<void(bool after)> watch;
};

// The loop's record (status, stage, wins, steps, capped, questions, failed
// answers, answered: drive_loop.h) and the solver's statistics.
struct drive_result : loop_result {
    int load_status = -99;
    long long nodes = 0;           // nodes_attacker + nodes_defender over all passes
    long long nodes_attacker = 0;  // the two sides' parts of nodes
    long long nodes_defender = 0;
    long long recycled = 0;          // GK nodes taken back for reuse
    long long memo_answers = 0;      // staged: question stages answered from an answer table
    long long gp_hits = 0;           // GP cache lookups answered with a stored answer
    long long gp_registrations = 0;  // answers stored in the GP cache
    int nested = 0;                  // questions the answering 32-bit core posed itself
};

// Answers a sub-problem request the way the host does: the request as a
// problem of the 32-bit core on a board of side n, stepped until its first
// result at the root. The winning first move (n*n the pass), -1 when there is
// none, -2 when the sub-problem failed. `nested` counts status 100 of the
// 32-bit core (never expected).
int answer_request(const ::tsume_rq& rq, int n, long long max_steps, int* nested = nullptr);

// Solves the problem in ASCII rows (point_codes.h legend) with one core build.
drive_result drive_core(const std::vector<std::string>& rows, const drive_options& o);

// The problem record of rows with o's side to move, switches, memory budget
// and excluded first moves (rule bits are the solver's to set).
code_board problem_board(const std::vector<std::string>& rows, const drive_options& o);

// The loop's switches for o on a board of side n, questions answered with
// o.answer or the 32-bit core (counting its own questions in out.nested).
loop_params loop_params_for(const drive_options& o, int n, drive_result& out);

// The solver's node counts and GK recycling from the statistics of its last reply.
void record_nodes(const ::tsume_st& st, drive_result& out);

// First moves as text for messages, nn (n*n) named the pass: "{ 3 7 pass }".
std::string moves_text(const std::set<int>& moves, int nn);

}  // namespace vaktest
