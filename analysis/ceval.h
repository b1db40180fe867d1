// vak::CEval, the whole-board position analyser, with its chain records
// (vak::CChain), group records (vak::CGrv) and the line record (vak::CLine)
// that carries a target into the problem-region finder and the region out.
//
// Files: ceval.cpp (record, replay, Init), prepgrp.cpp (chains, ladder
// statuses, relation planes, solid stones, own-side points, groups),
// getline.cpp (safe connection points), region.h with region.cpp (the region
// loop of EHosei), region_edge.cpp (edge pass, demotion scan) and
// region_codes.cpp (region shaping, per-point codes), seisi.cpp (group life
// and death through the core solver), semeai.cpp (capturing races),
// ehantei.cpp (walls and group verdicts of the end-of-game judgement) and
// territory.cpp (territory, dame, score and status).
#pragma once

#include <cstdint>

#include "board/cbrule.h"
#include "solver_switch/tejun.h"

namespace vak {

// Work planes (CEval::work) that the analyses read; a pair is black at the
// index, white at index + 1.
enum work_plane : int {
    kSafeLinks = 18,   // + colour: shared liberties the other colour cannot cut
    kSolid = 26,       // + colour: stones neither ladder-dead nor in a ko chain
    kSharedLibs = 30,  // + colour: liberties shared by two chains of the colour
    kLibDiag = 32,     // + colour: liberty of one chain and diagonal of another
    kOwnSide = 36,     // + colour: points the colour claims as its own side
    kLadderDead = 43,  // stones of chains a ladder catches (status 16)
    kInAtari = 44,     // stones of chains in atari
};
inline constexpr int kWorkPlanes = 46;

// Result planes (CEval::result).
enum result_plane : int {
    kKoChains = 1,       // chains in atari whose capture is a ko capture
    kTerritory = 2,      // + colour: territory of black / white
    kDamePlane = 5,      // dame
    kSolidJudged = 6,    // + colour: solid stones, reduced by the judgement
    kLiving = 8,         // + colour: living stones
    kSekiStones = 12,    // + colour: stones of seki and unsettled groups
    kUnsettledArea = 14  // the unsettled region
};
inline constexpr int kResultPlanes = 15;

// Tactical status of a chain; every status but kChainSafe makes it weak.
enum chain_status : int {
    kChainSafe = 0x1,      // more than three liberties, or no ladder catches it
    kChainUnsure = 0x4,    // the capture does not stand: the capturing stone can be caught
    kChainCaught = 0x10,   // the ladder reading with flag 1 catches it (ladder-dead)
    kChainCaught0 = 0x22,  // only the reading with flag 0 catches it
    kChainKo = 0x100,      // in atari, and taking it is a ko capture
};
inline constexpr int kChainWeakBits = 0x4 | 0x10 | 0x20 | 0x100;

// Nodes of the main search (both sides together) after which a reading of
// the judgement ends without a verdict.
inline constexpr int kReadingNodes = 30001;
// Steps after which a reading of the judgement ends without a verdict: the
// main search's steps and those of the sub-problems it poses, together.
inline constexpr long kReadingSteps = 50000;
// Memo budget in bytes of every reading of the judgement in score mode.
inline constexpr std::int64_t kScoreBudget = 1000000;
// Groups a capturing race takes: one bit of the pairing record each.
inline constexpr int kRaceGroups = 32;

// How the constructor replays its move list.
enum replay_mode : int {
    kReplayGame = 0,   // a game: a refused move ends the replay, captures are prisoners
    kReplayBoard = 1,  // a finished board: a refused stone is skipped, captures are no prisoners
};

// Verdicts of SeisiEx.
enum life_verdict : int {
    kLifeDead = 0,
    kLifeAlive = 1,
    kLifeSekiOnly = 2,   // lives only when seki counts
    kLifeNoVerdict = 4,  // left alive by default
};

// Judgement status (CEval::status).
enum judge_status : int {
    kJudgeDone = 0,       // finished, no dame
    kJudgeOpen = 1,       // the game is not finished
    kJudgeDame = 2,       // finished, dame not filled
    kJudgeMovesLeft = 3,  // a weak chain of a living group borders its territory
    kJudgeReinforce = 4,  // filling the dame endangers chains
};

// Judgement bits of CGrv::flags.
enum group_flag : int {
    kGroupFloating = 0x4000,        // lies in an area of its own wall; dead without a question
    kGroupUnsettled = 0x20000,      // lives only when seki counts
    kGroupSeki = 0x40000,           // seki
    kGroupAlive = 0x80000,          // alive
    kGroupAliveDefault = 0x100000,  // alive by default: no verdict against it
    kGroupDead = 0x200000,          // dead
    kGroupOpen = 0x800000,          // not enclosed: stones outside the region from its seed
    kGroupRaced = 0x2000000,        // settled by a capturing-race evaluation
};

// One maximal 4-connected set of stones of one colour.
struct CChain {
    int color = 0;         // colour index: 0 black, 1 white
    int seed = 0;          // lowest point of the chain
    int stoneCount = 0;    // stones
    int status = 0;        // chain_status
    int libertyCount = 0;  // liberties
    CBp stones;            // the stones
    CBp liberties;         // empty orthogonal neighbours of the stones
    CBp neighbours;        // orthogonal neighbours of the stones
    CBp diagonals;         // diagonal neighbours of the stones
};

// The solid stones of one colour joined through points the other side does
// not claim; judged in the end-of-game judgement.
class CGrv {
public:
    int color = 0;       // colour index
    int seed = 0;        // highest solid stone of the group
    int stoneCount = 0;  // stones
    int flags = 0;       // group_flag bits
    int eyeShort = 0;    // 1 when the eye count found fewer than two eyes
    int target = -1;     // point whose chain the solver is asked about; -1 none
    CBp stones;          // solid stones of the group
    CBp neighbours;      // orthogonal neighbours of the stones
    CBp domain;          // the region the group claims
    CBp ring;            // problem plane: point code 4
    CBp innerFrame;      // problem plane: point code 5
    CBp defenders;       // problem plane: point code 1
    CBp attackers;       // problem plane: point code 2
    CBp area;            // problem plane: point code 0 where no other code applies
};

// Planes of a line record that carry meaning.
enum line_plane : int {
    kLineTarget = 0,    // the target's string (set by the caller)
    kLineRegion = 5,    // the problem region
    kLineSettled = 14,  // the frame after its outer parts were dropped
    kLineFrame = 15,    // the frame as last built by the region loop
};

// In/out record of the region finder.
class CLine {
public:
    int color = 0;   // colour index of the target
    int seed = 0;    // the target point
    CBp planes[16];  // line_plane; the others stay empty
};

class CEval {
public:
    CEval* parent = nullptr;          // stored by Init; read by no analysis
    int side = 0;                     // stored by Init; read by no analysis
    int option = 0;                   // stored by Init; read by no analysis
    int status = 0;                   // judgement status; Init sets 1
    std::int64_t memoryBudget = 0;    // byte budget of every problem handed to a solver
    long stepBudget = kReadingSteps;  // steps of one reading, sub-problems included
    long readingSteps = 0;            // steps the last reading took, sub-problems included
    CBRule rule;                      // the replayed position
    CBp emptyPlane;                   // empty points
    CBp stonePlane[2];                // stones of black, of white
    int chainCount = 0;
    const CChain* chainAt[kMaxPoints]{};  // chain of each stone point, null elsewhere
    CChain chains[kMaxPoints];            // ascending by seed
    CBp work[kWorkPlanes];                // work_plane
    int areaCount[2]{};                   // areas per colour in a wall pass of the judgement
    int groupCount = 0;
    CGrv groups[kMaxPoints];  // black groups, then white groups
    int orderCount = 0;
    CGrv* ordered[kPointTable]{};  // the groups in judgement order, null after the last
    int dameCount = 0;
    int prisoners[2]{};  // stones captured by black's and by white's moves in the replay
    int score[2]{};      // black and white score of the judgement
    CBp result[kResultPlanes];

    // Replays the move list (board side already defined): a refused move or a
    // word beyond the passes ends the replay; pass words are skipped.
    explicit CEval(const CTejun& moves, replay_mode mode = kReplayGame);
    virtual ~CEval();
    CEval(const CEval&) = delete;
    CEval& operator=(const CEval&) = delete;

    // Stores the four values, clears the counts, status 1, then PrepGrp.
    void Init(int side, int option, CEval* parent, std::int64_t memoryBudget);
    // Forgets every chain and group record.
    void GMemFree();
    // Both area counts 0.
    void AMemFree();

    // Chains with liberties and ladder statuses, relation planes, solid stones,
    // own-side points and groups of the replayed position.
    void PrepGrp();
    // Safe connection points of both colours into work planes 18 and 19; the
    // rules engine's position and move count are unchanged afterwards.
    void GetLine();
    // The problem region around line->seed and, on success (1), one point code
    // per board point into codes; 0 when no problem region is found.
    int EHosei(CLine* line, const CBp& htbp, const CBp& gaishu, int* codes) const;

    // One reading of g's problem planes by the core solver, the side toMove
    // first: a winning first move (0..N-1), N a winning pass or a settled
    // outcome, N+1 refused, N+2 no win for the side to move, N+3 no verdict
    // (node budget used up or another end). strict 0: seki counts as life;
    // borderStones non-zero: the border stones become goal points. Every
    // reading of SeisiEx and Semeai comes through here; a derived analyser
    // may answer in the solver's place (refused or budget-ended readings).
    virtual int tsume_ex(CGrv* g, int toMove, int modeWord, int strict, int borderStones);
    // The domain of g, or the flag kGroupOpen when its stones leave the
    // region reached from its seed.
    void PreSeisi(CGrv* g);
    // life_verdict of g, from its domain; writes its target, domain and problem planes.
    int SeisiEx(CGrv* g);
    // Capturing race between the listed groups (null-ended, at most
    // kRaceGroups): 0 no race or no decision, 1 black wins, 2 white wins, 3 seki.
    int Semeai(CGrv* const* list);
    // End-of-game judgement: walls, verdicts, races, territory, dame, score
    // and status.
    void EHantei();

private:
    // The second half of the judgement: final classes, territory, dame, score, status.
    void EHanteiTerritory(CBp wall[2]);
    // The race Semeai has framed, set up on the carrier and read twice: its verdict.
    int SemeaiRead(CGrv* carrier, int A, const CBp& H, const CBp frame[2]);
};

}  // namespace vak
