// vak::CVakApp, the extraction front: the board of extract mode, its target
// stone and marks, the analysis that extracts a life-and-death problem around
// the target, and the answer line; with the board input record that the
// first line of extract mode and the problem line of solve mode share.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/cbrule.h"
#include "host/cmdline.h"
#include "solver_switch/tejun.h"
#include "tsume/tsume.h"

namespace vak {

// Extraction result of an analysis.
enum extract_result : int {
    kExtractNoTarget = 0,  // no stone on the target point
    kExtractRefused = 1,   // target present, no problem accepted
    kExtractAccepted = 2,  // problem region found and loaded by a solver
};

// Board marks as kept (the answer sends 8 as 2 and 9 as 3).
enum board_mark : int {
    kMarkNone = 0,
    kMarkTarget = 1,   // stone of the target's chain, target flag set (accepted problem)
    kMarkRegion = 8,   // point of the shown problem region
    kMarkChanged = 9,  // extracted colour differs from the board's (accepted problem)
};

class CVakApp {
public:
    // Board, target stone and side to move of a request; not checked here.
    struct BoardInput {
        std::vector<int> board_arrangement;  // colour code per point: 0 empty, 1 black, 2 white
        int target_stone = 0;                // target point
        int player_on_move = 0;              // colour code of the side to move; 0 when absent

        // A 19 by 19 board from a board file (padded with empty points, cut
        // after the 361st), the target point read from standard input, black
        // to move. Raises "Error: cannot open file(<path>)".
        static BoardInput FromFile(const std::string& path);
    };

    // File paths the batch driver keeps.
    static constexpr int kFiles = 6;

    int m_ban[kPointTable];            // the board: colour code per point (0, 1, 2)
    int m_tsup = -1;                   // target point; -1 without a valid target
    int m_result = kExtractNoTarget;   // extract_result of the last analysis
    bool m_target = false;             // solver-switch flag of the acceptance test; the answer's "target"
    int m_player = 0;                  // side to move as a colour index (0 black, 1 white)
    CBp m_bpArea;                      // problem region of the last analysis
    CBp m_bpGaishu;                    // stones of the chains marked "gaishu"
    CBp m_bpHtbp;                      // stones of the chains marked "htbp"
    CBp m_bpRemoved;                   // added to the htbp set for the next board update only
    CBp m_bpFill;                      // empty points coded exactly 4 or 5 by the last growth
    std::int32_t m_mstt[kPointTable];  // point codes of the last successful growth; -1 elsewhere
    std::uint8_t m_tsuSwitch = 1;      // tsume_pa::sekiiki of the acceptance test
    int m_tsuMode = 3;                 // tsume_pa::yosekou of the acceptance test
    int m_memPercent = 70;             // share of m_memMax for the solver's memo tables
    int m_memMax = 2147483647;         // byte base of the memory budget
    ::tsume_pa m_tsupa{};              // problem record of the acceptance test
    std::unique_ptr<CBRule> m_rule;    // the board replayed by the last update
    int m_banstat[kPointTable];        // extracted board: colour code per point
    int m_statmod[kPointTable];        // board_mark per point
    std::string m_mode;                // batch mode text
    std::string m_files[kFiles];       // batch file paths (the first six)
    int m_verbose = 0;                 // non-zero: the scorer writes its result text

    // Board side 19, empty sets, every code -1.
    CVakApp();
    ~CVakApp();

    // Board side n for the host geometry.
    static void BanDefine(int n);
    // Sets the board up from a first line and runs the first analysis.
    // Raises the errors of board_side or "input error: board is empty".
    void MakeBoard(const BoardInput& input);
    // Replays the board with point as the edited point (played last; when it
    // is refused previousColour is put back), validates the target, runs the
    // analysis (once more with the target flag set when the first is refused)
    // and builds the extracted board. point -1: no edited point.
    void updateBanStat(int point, int previousColour);

    // Edits, each ending with a board update; a point off the board raises
    // "input error: position is outside the board".
    void PutStone(int point, int colour);  // colour code 1 or 2
    void RemoveStone(int point);           // also takes a frame area of the last growth into htbp once
    void SetGaishu(int point);             // the chain on point becomes a wall the host wants
    void SetHtbp(int point);               // the chain on point belongs in the problem

    // One analysis run on a valid target: the region, the codes, the
    // acceptance test, the marks and (accepted) the raw extracted board.
    void envcomp();
    // Loads the problem with the solver the target flag selects: 1 loaded
    // (the region becomes the target's chain and the solver's region), else 0.
    int envtest();
    // Extracted colour code (0, 1, 2) of a point, from its point code.
    int ChangeStt(int point) const;
    // Extracted colours and the marks 9 and 1 after an accepted analysis.
    void DspBan();

    // The first N entries of the extracted board, the marks as kept, the codes.
    std::vector<int> GetBanStat() const;
    std::vector<int> GetStatMod() const;
    std::vector<int> GetMstt() const;

    // Score characters of a finished board (N colour codes), one per point:
    // "1"/"2" black's/white's area, "0" dame, "." a stone of the unsettled
    // region, "B"/"W" a stone of no area; empty when the game is not finished.
    // Raises "Invalid input" for a side outside 5..19 or a non-square board.
    std::vector<char> MakeScore(const std::vector<int>& board);
    // The side check, board definition and move list of MakeScore; false on a bad side.
    bool InputToTejun(const std::vector<int>& board, CTejun& moves);

    // Batch driver: "OXA_TANVOREL" extracts the board of files[0] and shows
    // the results, "OXA_TANVOREL_SCORE" scores files[0] into files[1]; both
    // need exactly two paths ("Wrong number of args" otherwise). File and
    // input errors are raised to the caller.
    static void Main(int verbose, const std::string& mode, const std::vector<std::string>& files);
    // Declares "vak-input" and "vak-output".
    static void AddOptions(CCmdLine& parser);
    // The board characters of a file as colour codes ("." 0, "B" 1, "W" 2), others skipped.
    static std::vector<int> ReadBoardFromFile(const std::string& path);
    // The characters, "\r\n" after every row of the current side.
    static void WriteScoreToFile(const std::vector<char>& chars, const std::string& path);
    // n rows of values & 7 ("empty board" for none) to standard output.
    static void ShowBoard(const std::vector<int>& board);
    // The board marks, each modulo 10, in the same layout.
    void ShowStatMod() const;

private:
    void check_point(int point) const;
};

// Writes the answer line of the record to out; true when the edit loop must
// end (the answer has no target stone).
bool print_app_data(CVakApp& app, std::ostream& out);
// The answer line of the record.
nlohmann::json app_data(const CVakApp& app);
// One edit line: "position" and "type" (required, in that order), then
// "target_flag" and "target_stone" when present, applied before the edit.
// Raises "unknown type given" and the input errors of a point off the board.
void apply_edit(CVakApp& app, const nlohmann::json& line);

class CEval;
// The score character of point p after the judgement of ev.
char score_char(const CEval& ev, int p);

// Score mode: one request line ("board_arrangement") to one answer line on
// out. Raises the errors of board_side and "Invalid input".
void score_mode(const nlohmann::json& request, std::ostream& out);

// Reads "board_arrangement", "target_stone" and, when present, "player_on_move",
// in that order; the library's own failure for a missing key or a wrong type.
void from_json(const nlohmann::json& j, CVakApp::BoardInput& input);

// The side of a board of `cells` points, the largest n with n*n <= cells.
int square_side(std::size_t cells);
// The side of a request's board. Raises "input board is too large." past
// kMaxPoints, "input board size must be a square number", then "input error:
// board_arrangement entry is out of range" for a code other than 0, 1, 2.
int board_side(const std::vector<int>& board);

// A JSON integer as the library converts it (numbers truncated, booleans 0 or 1,
// other types its type error); floats beyond the int range saturate.
int json_int(const nlohmann::json& v);
// A JSON array of such integers; the library's type error for anything else.
std::vector<int> json_ints(const nlohmann::json& v);

}  // namespace vak
