// Replies to move sequences: the loaded solver replays the user's sequence
// ("tejun"), judges it, and searches its reply for at most ten seconds.
#include <chrono>
#include <cstdint>
#include <vector>

#include "board/environment.h"
#include "host/jsonline.h"
#include "host/reply.h"
#include "host/solver.h"
#include "solver_switch/subproblem.h"
#include "solver_switch/switch.h"

namespace vak {

namespace {

using clock_type = std::chrono::steady_clock;

// One nanosecond short of ten seconds. The limit is tested only between solver steps, so a long
// step can overrun it.
constexpr auto kReplyLimit = std::chrono::nanoseconds(9999999999LL);

// Replay status of a sequence after which the target is dead.
constexpr int kSeqDead = 23;

const char* const kNoPass = "この状態では手抜きできません";
const char* const kPointless = "意味のない着点です";
const char* const kStopEscape = "脱出を防ぐ手を打ってください";
const char* const kNoKoRetake = "コウの取り返しはできません";
const char* const kDead = "死が確定しています";
const char* const kImproper = "異常手順";
const char* const kTimeOut = "タイムアウトしました";

void write_message(std::ostream& out, const char* message) {
    write_line(out, {{"message", message}, {"result", "failure"}});
}

// "異常手順"; after a one-move sequence with the move that was played.
void write_improper(std::ostream& out, const std::vector<int>& moves) {
    // The list still carries its -1 end mark, so size 2 means one move. An empty sequence has size
    // 1 and gets the plain message.
    if (moves.size() == 2) {
        write_line(out, {{"additional_winp", moves[0]}, {"message", kImproper}, {"result", "failure"}});
        return;
    }
    write_message(out, kImproper);
}

}  // namespace

// The pass test comes first, so the status is not looked at for a sequence ending in a pass.
const char* replay_message(int status, bool ends_with_pass) {
    if (ends_with_pass) return kNoPass;
    switch (status) {
    case TSU_BASE_DEAD_ATTACKER:
    case TSU_SEQ_POINTLESS:
    case TSU_SEQ_POINTLESS_DEFENDER:
    case TSU_GOAL_CAPTURED:
    case TSU_SEQ_POINTLESS_ATTACKER: return kPointless;
    case TSU_ESCAPE: return kStopEscape;
    case TSU_KO_RETAKE: return kNoKoRetake;
    case kSeqDead: return kDead;
    default: return kImproper;
    }
}

// Null tells the caller to judge the status and the move itself. The attacker's base status reads
// as dead here, but as a pointless point in a replay.
const char* search_message(int status) {
    switch (status) {
    case TSU_BASE_DEAD_ATTACKER: return kDead;
    case TSU_BASE_DEAD_DEFENDER: return kPointless;
    case TSU_ESCAPE: return kStopEscape;
    default: return nullptr;
    }
}

void CSolver::response(std::ostream& out, const nlohmann::json& request) {
    const std::vector<int> tejun = json_ints(request.at("tejun"));
    const int nn = static_cast<int>(env.bpoints);

    // The move list: negative entries are passes (n*n), -1 ends it. An entry
    // beyond the board is no move of this problem.
    std::vector<int> moves;
    moves.reserve(tejun.size() + 1);
    for (const int m : tejun) {
        if (m > nn) {
            write_message(out, kImproper);
            return;
        }
        // A raw -1 would end the list early, so passes are stored as nn. With nn = 81, both -1 and
        // 81 become 81, while 82 was refused above.
        moves.push_back(m < 0 ? nn : m);
    }
    moves.push_back(-1);
    const int k = static_cast<int>(tejun.size());

    const ::tsume_rs* rs = tsu_s(target_flag, moves.data());
    // A status of 0 or more rejects the sequence. The test of k keeps an empty sequence from
    // reading before the list.
    if (rs->status >= 0) {
        write_message(out, replay_message(rs->status, k > 0 && moves[k - 1] == nn));
        return;
    }

    // The clock starts after the replay, so only the reply search counts against the limit.
    const auto start = clock_type::now();
    const auto over = [&] { return clock_type::now() - start > kReplyLimit; };
    sub_problem sub;
    for (;;) {
        rs = tsu_p(target_flag, TSU_OP_STEP);
        if (rs->status == TSU_QUESTION) {
            if (!sub_open(sub, target_flag, *rs, rs)) continue;
            while (!sub_run(sub, rs)) {
                if (over()) {
                    // This is the one exit with a sub-problem still running, so it is dropped
                    // before the answer is written.
                    sub_abandon(sub);
                    write_message(out, kTimeOut);
                    return;
                }
            }
            if (rs->status >= 0 && rs->status != TSU_ANSWERED) break;
            if (over()) {
                write_message(out, kTimeOut);
                return;
            }
            continue;
        }
        // The move reported at depth k is the reply: after three moves, the loop ends at the first
        // step reporting depth 3. This test precedes the clock, so a late result still counts.
        if (rs->status >= 0 || rs->depth == k) break;
        if (over()) {
            write_message(out, kTimeOut);
            return;
        }
    }

    // The outcome of the reply search.
    if (const char* message = search_message(rs->status)) {
        write_message(out, message);
        return;
    }
    if (rs->status >= 0) {
        write_improper(out, moves);
        return;
    }
    const int m = rs->move;
    if (m < 0) {
        write_improper(out, moves);
    } else if (k > 0 && m == moves[k - 1]) {
        // Tested before the pass case below, so a pass in reply to a pass ends here and not as
        // position -1.
        write_message(out, kImproper);
    } else if (m > nn) {
        write_message(out, kNoKoRetake);
    } else {
        // With nn = 81, a move of 81 is written as -1 and 0 to 80 as they are.
        write_line(out, {{"position", m == nn ? -1 : m}, {"result", "success"}});
    }
}

}  // namespace vak
