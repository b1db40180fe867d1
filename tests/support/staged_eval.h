// Staged nodes prepared for the move evaluation's checks: a problem loaded
// with the attacker to move, its census and life test, the attacker's trial
// of every empty region point (as the node check tries its candidates), the
// evaluation's prepared inputs and the outside check after every tried move.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "solver_staged/eval/inputs.h"
#include "solver_staged/eval/outside.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/search/trial.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace vaktest {

struct staged_eval_node : staged_node {
    tsucr::mask safe = 0;    // the safe set of the prepared inputs
    tsucr::eval_work_t w{};  // the evaluation's work area, as the evaluating call holds it

    // Loads rows with the attacker to move, runs the census and the life
    // test, then `edit` (to set node analysis the readers before the
    // evaluation would set), then the attacker's trial of every empty region
    // point (of those `only` gives); the load status.
    int prepare(const std::vector<std::string>& rows, const std::function<void(tsucr::environment&)>& edit = {},
                const std::function<tsucr::mask(tsucr::environment&)>& only = {}) {
        const int s = load(rows, 2);
        if (s != TSU_RUNNING) return s;
        tsucr::environment& en = e();
        census_and_life(en);
        if (edit) edit(en);
        const tsucr::mask cands = en.node.vald.empty & en.geo.region_mask & (only ? only(en) : ~tsucr::mask{0});
        for (int a : tsucr::points(cands)) {
            if (tsucr::b_gamchk(en.stack, en.geo, a, 0) < 0) continue;
            tsucr::sichk(en, a, tsucr::kPass, nullptr);
            tsucr::b_gambwd(en.stack);
        }
        return s;
    }
    // The prepared inputs and the outside check of every tried move.
    void outside_all() {
        tsucr::environment& en = e();
        safe = tsucr::eval_inputs(en, w);
        for (int a : tsucr::points(tried())) w.eval_outside_after[a] = tsucr::obchk(en, w, a, safe);
    }
    tsucr::mask tried() const { return obj->node.vald.tried & obj->geo.region_mask; }
};

// The bytes of a whole record: the working object or a work area.
template <class T>
std::vector<unsigned char> object_bytes(const T& e) {
    std::vector<unsigned char> b(sizeof(T));
    std::memcpy(b.data(), static_cast<const void*>(&e), sizeof(T));
    return b;
}

// Whether the record's bytes equal b; the first differing offset into at.
template <class T>
bool same_bytes(const T& e, const std::vector<unsigned char>& b, std::size_t* at) {
    const auto* p = reinterpret_cast<const unsigned char*>(&e);
    for (std::size_t i = 0; i < b.size(); ++i)
        if (p[i] != b[i]) {
            *at = i;
            return false;
        }
    return true;
}

}  // namespace vaktest
