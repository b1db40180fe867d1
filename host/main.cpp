// Process entry: options, mode selection and the JSON-line loops of the modes.
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/cmdline.h"
#include "host/jsonline.h"
#include "host/solver.h"
#include "host/stdin_poll.h"
#include "host/vakapp.h"

namespace {

// Declared in this order; the usage text keeps it ("help" is added by the parse).
const vak::COption kOptions[] = {
    {"version", 'v', "print version string", false, "", {}},
    {"compiled", '\0', "print compiled datetime string", false, "", {}},
    {"mode", '\0', "mode (extract,solve)", true, "", {"extract", "solve", "score"}},
};

// The first line of a mode; false (after the notice) at end of input.
bool first_line(std::string& line) {
    if (vak::read_line(std::cin, line)) return true;
    std::clog << "input required\n";
    return false;
}

// The first analysis, then one edit and one answer per line, until end of
// input or an answer without a target stone.
int extract_mode() {
    std::string line;
    if (!first_line(line)) return 1;
    auto app = std::make_unique<vak::CVakApp>();
    app->MakeBoard(vak::parse_line(line).get<vak::CVakApp::BoardInput>());
    vak::print_app_data(*app, std::cout);
    while (vak::read_line(std::cin, line)) {
        vak::apply_edit(*app, vak::parse_line(line));
        if (vak::print_app_data(*app, std::cout)) return 0;
    }
    return 0;
}

// One finished board, one answer line.
int score_mode_run() {
    std::string line;
    if (!first_line(line)) return 1;
    vak::score_mode(vak::parse_line(line), std::cout);
    return 0;
}

// The solve run, then one reply per line; lines with the key "abort" are dropped.
int solve_mode() {
    std::string line;
    if (!first_line(line)) return 1;
    vak::CSolver solver;
    if (const int status = solver.solve(std::cin, std::cout, vak::parse_line(line), true); status != 0) return status;
    while (vak::read_line(std::cin, line)) {
        const vak::json value = vak::parse_line(line);
        if (value.is_object() && value.contains("abort")) continue;
        solver.response(std::cout, value);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Standard input is read straight from descriptor 0, so the abort poll
    // takes what has arrived without waiting for a line feed.
    std::ios::sync_with_stdio(false);
    vak::attach_stdin();
    vak::CCmdLine cmd(kOptions);
    if (const int status = cmd.ParseCheck(argc, argv, std::cerr); status >= 0) return status;

    try {
        const std::string& mode = cmd.Get("mode");
        if (mode == "extract") return extract_mode();
        if (mode == "solve") return solve_mode();
        if (mode == "score") return score_mode_run();

        if (cmd.Exist("compiled")) std::clog << "compiled at: " << __DATE__ << " " << __TIME__ << std::endl;
        if (cmd.Exist("version")) std::clog << "0.0.0" << std::endl;
        if (cmd.Exist("compiled") || cmd.Exist("version")) return 0;
        std::clog << "error: mode should be specified\n" << cmd.Usage() << std::flush;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
