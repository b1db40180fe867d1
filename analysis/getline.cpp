// vak::CEval::GetLine: the safe connection points of each colour, the shared
// liberties of two of its chains that the other colour cannot cut.
#include "analysis/ceval.h"

namespace vak {

// A cut is tried on the analyser's own rules engine and taken back at once,
// so each point is tested on the unchanged position.
void CEval::GetLine() {
    int list[kMaxPoints];
    int board[kPointTable];
    work[kSafeLinks].Clr();
    work[kSafeLinks + 1].Clr();
    for (int c = 0; c < 2; ++c) {
        const int cutter = 2 - c;  // colour code of the other colour
        const int k = work[kSharedLibs + c].BpToStk(list);
        for (int i = k - 1; i >= 0; --i) {
            const int p = list[i];
            // 1. The cut is refused (suicide): the link cannot be cut.
            if (rule.gamchk(p, cutter) < 0) {
                work[kSafeLinks + c].Set(p);
                continue;
            }
            // 2. The cutting stone is caught in a ladder, colour c moving first.
            rule.copyBAN(board);
            const bool caught = shicho(env, board, p, 1) >= 0;
            rule.gambwd();
            if (caught) work[kSafeLinks + c].Set(p);
        }
    }
}

}  // namespace vak
