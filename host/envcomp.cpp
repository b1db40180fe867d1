// The extraction analysis (vak::CVakApp::envcomp): the analyser finds the
// problem region and its point codes, a solver load decides whether the
// problem is accepted, and the region, marks and extracted board are made for
// the answer line.
#include <algorithm>
#include <memory>

#include "analysis/ceval.h"
#include "host/jsonline.h"
#include "host/vakapp.h"
#include "solver_switch/switch.h"
#include "solver_switch/tejun.h"

namespace vak {

namespace {

// Thresholds of the fallback region: start areas of at most kFallbackStart
// points, growth stopped above kFallbackStop.
constexpr int kFallbackStart = 59;
constexpr int kFallbackStop = 60;
constexpr int kFallbackSteps = 10;

// The region shown when no problem was accepted: the open area around the
// target inside the frames the region finder last built, grown a few steps.
CBp fallback_region(const CEval& ev, const CLine& line, int T, int t) {
    const CBp& P5 = line.planes[kLineRegion];
    const CBp& P14 = line.planes[kLineSettled];
    const CBp& P15 = line.planes[kLineFrame];
    auto grow_within = [](CBp& A, const CBp& B) { A |= A.Exp() & B; };

    // 1-2. The open areas around the target inside each frame.
    CBp A = P14.GetB(T), B = P15.GetB(T);
    if (B.Count() <= kFallbackStart) {
        A = B;
        B = P5;
    }
    if (A.Count() <= kFallbackStart) {
        // 3. A small area grows a little, and stops once it meets another own stone.
        const CBp S = A;
        for (int step = 1; step <= kFallbackSteps; ++step) {
            grow_within(A, B);
            if (A.Count() > kFallbackStop) break;
            if (step >= 6 && (A & ev.stonePlane[t] & ~S).IsBit()) break;
        }
        return A;
    }

    // 4. Too open: grow the target's chain inside the growth region, away
    // from the other side's sound stones and the settled frame.
    const CBp W = ev.work[kSolid + (t ^ 1)] & ~ev.work[kInAtari] & ~ev.work[kLadderDead];
    B = P5 & ~W & ~P14;
    A = line.planes[kLineTarget] & B;
    for (int step = 1; step <= kFallbackSteps; ++step) {
        grow_within(A, B);
        if (step < kFallbackSteps && A.Count() > kFallbackStop) break;
    }
    if (A.Count() <= kFallbackStart) A |= A.Oxp() & ev.stonePlane[t];
    return A;
}

}  // namespace

void CVakApp::envcomp() {
    const int N = env.bpoints;
    const int T = m_tsup;
    const int t = m_ban[T] == 1 ? 0 : 1;

    // 1. The board as a move list; removed points that hold the other colour's
    // stones are no longer removed.
    const CTejun moves = make_tejun(m_ban, N, m_player + 1);
    for (int p = 0; p < N; ++p)
        if (m_bpRemoved.Test(p) && m_ban[p] == (t ^ 1) + 1) m_bpRemoved.Reset(p);

    // 2-3. No goal points, no excluded moves; the analyser on the position.
    m_tsupa.sg_count = 0;
    m_tsupa.mask_count = 0;
    auto ev = std::make_unique<CEval>(moves);
    ev->Init(0, -1, nullptr, 0);

    // 4-5. The target into a line record; safe links, then the region growth.
    CLine line;
    line.color = t;
    line.seed = T;
    m_rule->GetGroup(T, line.planes[kLineTarget]);
    ev->GetLine();
    const bool grown = ev->EHosei(&line, m_bpHtbp | m_bpRemoved, m_bpGaishu, m_mstt) != 0;

    // 6. Fill set: the empty frame points of this growth only.
    m_bpFill.Clr();
    if (grown)
        for (int p = 0; p < N; ++p)
            if (m_ban[p] == 0 && (m_mstt[p] == kKindMarkedOther || m_mstt[p] == kKindMarkedOwn)) m_bpFill.Set(p);

    // 7-8. The growth region; the acceptance test.
    m_bpArea = line.planes[kLineRegion];
    if (grown) {
        if (envtest()) {
            m_result = kExtractAccepted;
            // A frame of the target's colour, or a frame of the other colour in
            // two parts, needs the core solvers.
            if (!m_target) {
                CBp own, other;
                for (int p = 0; p < N; ++p) {
                    if ((m_mstt[p] & 0xf) == kKindMarkedOwn) own.Set(p);
                    if ((m_mstt[p] & 0xf) == kKindMarkedOther) other.Set(p);
                }
                if (own.IsBit() || (other.IsBit() && other.GetA(other.BpFrm()) != other)) {
                    // The answer sends the host to the core solvers, so they
                    // have to take the problem too (the staged solver takes
                    // regions of up to 63 points with the target, the core 61
                    // without it). When they refuse it, no solver reads it as
                    // extracted.
                    m_target = true;
                    if (!envtest()) {
                        m_result = kExtractRefused;
                        m_target = false;
                    }
                }
            }
        } else {
            m_result = kExtractRefused;
        }
    }

    // 9. Marks of the region shown.
    if (m_result != kExtractAccepted) m_bpArea = fallback_region(*ev, line, T, t);
    for (int p = 0; p < kPointTable; ++p) m_statmod[p] = p < N && m_bpArea.Test(p) ? kMarkRegion : kMarkNone;

    // 10. Extracted colours and marks of an accepted problem.
    DspBan();
}

int CVakApp::envtest() {
    const int N = env.bpoints;
    const int t = m_ban[m_tsup] == 1 ? 0 : 1;

    // 1. The problem record; the side to move is relative to the target's owner.
    m_tsupa = ::tsume_pa{};
    m_tsupa.point_codes = m_mstt;
    m_tsupa.target_point = m_tsup;
    m_tsupa.to_move = m_player == t ? 1 : 2;
    m_tsupa.rule_bits = 0;
    m_tsupa.extra_flags = 0;
    m_tsupa.yosekou = m_tsuMode;
    m_tsupa.sekiiki = m_tsuSwitch;
    m_tsupa.focus_point = -1;
    m_tsupa.memory_budget = static_cast<std::int64_t>(m_memPercent) * (m_memMax / 100);
    m_tsupa.aux_point = -1;
    m_tsupa.sg_count = 0;
    m_tsupa.mask_count = 0;

    // 2-3. Loaded, or refused: no search step.
    const ::tsume_rs* rs = tsu_i(m_target, &m_tsupa, 0);
    if (rs->status >= 0) return 0;

    // 4. The region: the target's chain and the solver's region points.
    m_rule->GetGroup(m_tsup, m_bpArea);
    const int count = rs->region_points ? std::min(rs->region_count, Tsu_GetLen()) : 0;
    for (int i = 0; i < count; ++i) {
        const int p = rs->region_points[i];
        if (p >= 0 && p < N) m_bpArea.Set(p);
    }
    return 1;
}

int CVakApp::ChangeStt(int point) const {
    const int N = env.bpoints;
    const std::int32_t code = m_mstt[point];
    int colour = 0;
    if (code >= 0) {
        const int kind = code_kind(code);
        if (kind == kKindOwn || kind == kKindOther) {
            colour = kind;
        } else if (kind == kKindMarkedOther || kind == kKindMarkedOwn) {
            // A frame point beside a far edge-zone point stays open.
            colour = kind == kKindMarkedOther ? 2 : 1;
            for (int d = 0; d < 4; ++d) {
                const int q = env.nbr[point][d];  // up, left, down, right; N off the board
                if (q >= 0 && q < N && m_mstt[q] >= 0 && ((m_mstt[q] & 0xf0) == 0x30 || (m_mstt[q] & 0xf0) == 0x60))
                    colour = 0;
            }
        }
    }
    // Codes are relative to the target; the extracted board is absolute.
    if (colour != 0 && m_tsup >= 0 && m_tsup < N && m_ban[m_tsup] == 2) colour ^= 3;
    return colour;
}

void CVakApp::DspBan() {
    if (m_result != kExtractAccepted) return;
    const int N = env.bpoints;
    CBp M;
    if (m_target) m_rule->GetGroup(m_tsup, M);
    for (int j = 0; j < N; ++j) {
        const int colour = ChangeStt(j);
        m_banstat[j] = colour;
        if (colour != 0 && colour != m_ban[j]) m_statmod[j] = kMarkChanged;
        else if (M.Test(j)) m_statmod[j] = kMarkTarget;
    }
}

nlohmann::json app_data(const CVakApp& app) {
    nlohmann::json j = {{"result", app.m_result == kExtractAccepted ? "success" : "failure"}, {"target", app.m_target}};
    if (app.m_result != kExtractAccepted && app.m_result != kExtractRefused) return j;
    const int N = env.bpoints;
    nlohmann::json marks = nlohmann::json::array(), board = nlohmann::json::array();
    for (int p = 0; p < N; ++p) {
        const int m = app.m_statmod[p];
        marks.push_back(m == kMarkRegion ? 2 : m == kMarkChanged ? 3 : m);
        board.push_back(app.m_banstat[p]);
    }
    j["board_marks"] = marks;
    j["extracted_board"] = board;
    if (app.m_result == kExtractAccepted) j["mstt"] = std::vector<int>(app.m_mstt, app.m_mstt + kPointTable);
    return j;
}

bool print_app_data(CVakApp& app, std::ostream& out) {
    write_line(out, app_data(app));
    return app.m_result != kExtractAccepted && app.m_result != kExtractRefused;
}

}  // namespace vak
