// Board geometry for any side 1..19 and the stone-string board with undo.
#pragma once

#include <cstdint>
#include <memory>

// Fixed sizes: 19 by 19 points plus the off-board sentinel.
inline constexpr int kMaxSide = 19;
inline constexpr int kMaxPoints = kMaxSide * kMaxSide;  // 361
inline constexpr int kPointTable = kMaxPoints + 1;      // 362: points and the sentinel
inline constexpr int kStoneRecords = 500;
inline constexpr int kCaptureStack = 500;
inline constexpr int kLibLog = 1000;
inline constexpr int kLadderWins = 20;
inline constexpr int kLadderDepth = 500;
inline constexpr int kLadderCands = 1000;

// One stone; the head record of a string also describes the string.
struct ishi {
    int pos;       // board point of the stone
    int aki;       // head: pseudo-liberty count (stone, empty neighbour) pairs
    int nstone;    // head: stones in the string
    int kou;       // 0 none, 1 ko capture, 2 immediate recapture of a ko
    ishi* next;    // next stone of the same string
    int color;     // 1 black, 2 white
    int mark;      // scan flag while a move is played or taken back
    int nadj;      // entries in adj
    ishi* adj[4];  // heads of the strings next to the stone when played
    int capmark;   // ncap before the move
    int logmark;   // nlog before the move's capture pass
};

// Geometry of side n, the string board and the ladder workspace. Plain data.
struct environment {
    int bsize;
    int bpoints;
    int bpoints1;
    std::uint32_t line1[kMaxSide];
    std::uint32_t line2[kMaxSide];
    std::uint32_t line3[kMaxSide];
    int pid[kPointTable];
    int zone[kMaxPoints];
    int side[kMaxPoints];
    int nbr[kPointTable][4];   // up, left, down, right
    int dnbr[kPointTable][4];  // up-left, down-left, down-right, up-right
    ::ishi ishi[kStoneRecords];
    ::ishi* bst[kPointTable];
    ::ishi* gamtop;
    int ncap;
    ::ishi* capstk[kCaptureStack];
    int nlog;
    ::ishi* aklog[kLibLog];
    int nlib;
    int liblist[kPointTable];
    int nwin;
    int shiwinp[kLadderWins];
    int ban[kPointTable];
    int shidep[kLadderDepth];
    int shiend[kLadderDepth];
    int shicand[kLadderCands];

    // Geometry for side n as BanDefine writes it; string board and ladder workspace zeroed.
    explicit environment(unsigned n);
};

// Rewrites only the geometry part for side n (1..19); the string board is kept.
void BanDefine(environment& e, int n);
// Point class of p (0..n*n; the sentinel gives 255).
int GetPid(const environment& e, int p);
// A new environment for side n behind a shared owning handle.
std::shared_ptr<environment> make_environment(unsigned n);

// ---- Stone strings with undo ----
// Empties the string board; must run before the first gamchk.
void gamini(environment& e);
// Plays colour (1/2) on p: stones captured, or -1 (off board, occupied, suicide, tables full).
int gamchk(environment& e, int p, int colour);
// Takes back the last successful gamchk.
void gambwd(environment& e);
// Liberties of the string on g into liblist (ended by -1); their number. Throws on empty g.
int akichk(environment& e, int g);
// Liberties then adjacent opponent stones into liblist; nlib = liberties; returns total. Throws on empty g.
int axchk(environment& e, int g);
// Single liberty of the string on g, or -1 (empty g or two or more liberties).
int atari(const environment& e, int g);

// ---- Ladder reader ----
// First winning first move of a ladder on the string at g, or -1; all of them in shiwinp.
int shichk(environment& e, int g, int flag);
// Places board (n*n ints, 1 black 2 white) afresh, then shichk; -1 on a bad placement.
int shicho(environment& e, int* board, int g, int flag);
// Copies the last reading's winning first moves; returns their number.
int getshiwinp(const environment& e, int* out);
// Whether the last adjacent opponent stone of g keeps it alive: -1 when removing it lets g be laddered.
int deadchk(environment& e, int* board, int g, int flag);

namespace vak {
// The host's process-wide geometry object (side 19 at start-up).
extern environment env;
}  // namespace vak
