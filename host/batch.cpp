// The file-based batch driver of vak::CVakApp: board files in, extraction
// results on the console or score files out. No path of the program calls it.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "host/vakapp.h"

namespace vak {

namespace {

// The whole file as bytes.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Error: cannot open file(" + path + ")");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Colour code of a board character; -1 for a character that is skipped.
int cell_of(char ch) {
    if (ch == '.') return 0;
    if (ch == 'B') return 1;
    if (ch == 'W') return 2;
    return -1;
}

// Prints values in rows of the current side.
void show_rows(const std::vector<int>& values, int (*digit)(int)) {
    if (values.empty()) {
        std::cout << "empty board" << std::endl;
        return;
    }
    const int n = BAN_TAN + 1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::cout << digit(values[i]);
        if ((i + 1) % n == 0 || i + 1 == values.size()) std::cout << '\n';
    }
    std::cout << std::flush;
}

}  // namespace

CVakApp::BoardInput CVakApp::BoardInput::FromFile(const std::string& path) {
    BoardInput input;
    for (char ch : read_file(path)) {
        const int cell = cell_of(ch);
        if (cell < 0) continue;
        input.board_arrangement.push_back(cell);
        if (static_cast<int>(input.board_arrangement.size()) == kMaxPoints) break;
    }
    input.board_arrangement.resize(kMaxPoints, 0);
    std::cout << "input m_tsup(0~360)" << std::endl;
    std::cin >> input.target_stone;
    input.player_on_move = 1;
    return input;
}

std::vector<int> CVakApp::ReadBoardFromFile(const std::string& path) {
    std::vector<int> board;
    for (char ch : read_file(path))
        if (const int cell = cell_of(ch); cell >= 0) board.push_back(cell);
    return board;
}

void CVakApp::WriteScoreToFile(const std::vector<char>& chars, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Error: cannot open file(" + path + ")");
    const std::size_t n = static_cast<std::size_t>(BAN_TAN + 1);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        out << chars[i];
        if ((i + 1) % n == 0) out << "\r\n";
    }
}

void CVakApp::ShowBoard(const std::vector<int>& board) {
    show_rows(board, [](int v) { return v & 7; });
}

void CVakApp::ShowStatMod() const {
    show_rows(GetStatMod(), [](int v) { return v % 10; });
}

void CVakApp::AddOptions(CCmdLine& parser) {
    parser.Add({"vak-input", '\0', "path to a file named Tanvorel._1", true, "", {}});
    parser.Add({"vak-output", '\0', "path to a file named Tanvorel._2", true, "", {}});
}

void CVakApp::Main(int verbose, const std::string& mode, const std::vector<std::string>& files) {
    // 1. A record of its own with the mode, the paths and the verbose value.
    auto app = std::make_unique<CVakApp>();
    app->m_mode = mode;
    for (std::size_t i = 0; i < files.size() && i < kFiles; ++i) app->m_files[i] = files[i];
    app->m_verbose = verbose;
    if (mode != "OXA_TANVOREL" && mode != "OXA_TANVOREL_SCORE") return;
    if (files.size() != 2) {
        std::cerr << "Wrong number of args" << std::flush;
        return;
    }

    // 2. Extraction of the first file, shown on the console.
    if (mode == "OXA_TANVOREL") {
        app->MakeBoard(BoardInput::FromFile(files[0]));
        ShowBoard(app->GetMstt());
        std::cout << '\n';
        ShowBoard(app->GetBanStat());
        std::cout << '\n';
        app->ShowStatMod();
        return;
    }

    // 3. Scoring of the first file into the second.
    WriteScoreToFile(app->MakeScore(ReadBoardFromFile(files[0])), files[1]);
}

}  // namespace vak
