// vak::CSolver, the solve-mode driver: the problem line, its checks, the
// problem record, the load through the solver switch, then the search and
// the replies to move sequences.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/vakapp.h"
#include "tsume/tsume.h"

namespace vak {

class CSolver {
public:
    // The checked problem line.
    struct Request {
        CVakApp::BoardInput board;       // "board_arrangement", "target_stone", "player_on_move"
        int side = 0;                    // board side n (cells n*n)
        std::vector<std::int32_t> mstt;  // per-point codes, at least n*n
        int detail = 0;                  // 0 "detail", 1 "normal", 2 "speed"
        std::int64_t memory = 0;         // memo budget in bytes
        int yosekou = 0;
        bool sekiiki = false;
        bool tlchka = false, tlchkb = false, tlchkc = false, tlchkp = false, tlchkq = false;
        bool target_flag = false;
        std::vector<int> sg;    // goal points, at most 64
        std::vector<int> mask;  // excluded moves, at most 64
    };

    // Flag of every solver-switch call (false the staged solver, true the core);
    // echoed as "target" in every answer.
    bool target_flag = false;

    // A solve run on the first line: checks it (raising input errors), defines
    // the board everywhere, loads the problem. A refusal writes the
    // "initialization failed" line to out and returns 1; otherwise the search
    // runs to its final or abort line on out, polling in for an abort request
    // (other lines read meanwhile are kept for in's reply loop), and 0 is returned.
    int solve(std::istream& in, std::ostream& out, const nlohmann::json& request, bool progress);
    // Answers one line of the reply loop on the still-loaded problem.
    void response(std::ostream& out, const nlohmann::json& line);

private:
    // Drives the loaded search (loaded: the load's result) to its final or
    // abort line on out, polling in; returns 0.
    int search(std::istream& in, std::ostream& out, const Request& req, const ::tsume_rs* loaded, bool progress);
};

// Reads and checks the problem line, key by key in the protocol's order;
// raises the first input error.
CSolver::Request read_solve_request(const nlohmann::json& request);
// The "memory" budget of the line: 100000000 unless the key gives more than 0;
// a value ordered after the largest 64-bit integer gives that integer.
std::int64_t memory_budget(const nlohmann::json& request);
// The problem record of a checked request (point codes pointing into req.mstt).
void fill_problem(const CSolver::Request& req, ::tsume_pa& pa);

}  // namespace vak
