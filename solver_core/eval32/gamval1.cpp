// Defender move priorities of the 32-bit core: the entry and the chain choice.
#include "solver_core/eval32/gamval1.h"

namespace tsuctl {

g1_chain gamval1_choice(const environment& e, const g1_work& w) {
    const std::int32_t cc = e.node.case_code;
    const eyeinfo_t& e31 = e.eyes.eye_info[width<mask>::current];
    // Shape moves send even a one-eye node through this branch, where route moves still win over
    // both other chains.
    if (cc != kCaseOneEye || w.shape_moves) {
        if (w.route_moves) return g1_chain::life;
        // The current position's marker is no candidate.
        if (cc == kCaseTwoEyes && (w.two_eye_moves & ~bit(kG1Current) & ~e.node.vald.kos_att)) return g1_chain::two_eye;
        return g1_chain::shape;
    }
    // Here the kG1Current bit is not masked out, so a two-eye situation of the current position
    // alone is enough for the life chain.
    if (w.two_eye_moves || e31.eyes_used > 1 || w.route_moves) return g1_chain::life;
    return g1_chain::shape;
}

void gamval1(environment& e) {
    const int d = e.line.depth;
    // The depth selects the per-ply rows, so it must lie in 0 to ply_rows - 1 before any stage
    // runs.
    if (d < 0 || d >= width<mask>::ply_rows || !e.node.cur_strings || !e.stack.gamt_cur)
        prnerr(e, tsucore::kGv1BadNode);
    g1_work w;
    gamval1_setup(e, w);
    gamval1_routes(e, w);
    gamval1_census(e, w);
    // The choice must follow the census, which settles case_code and shape_moves.
    switch (gamval1_choice(e, w)) {
    case g1_chain::two_eye: gamval1_two_eye(e, w); break;
    case g1_chain::life: gamval1_life(e, w); break;
    case g1_chain::shape: gamval1_shape(e, w); break;
    }
}

}  // namespace tsuctl
