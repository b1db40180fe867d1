// Counter words of the staged solver in the shared counter block tsume_st,
// by word number: the block names the core's counters; the staged solver
// counts its five memo tables and its stages in words of its own.
#pragma once

#include <cstdint>

#include "tsume/tsume.h"

namespace tsucr {

enum stat_word : int {
    kGkRequests = 0,        // GK node requests (every GTGK call)
    kGkRegistrations = 1,   // RegGK calls
    kGkFull = 2,            // GK registrations that met a full node
    kGkRecycled = 3,        // GK nodes recycled
    kGkHits = 4,            // 4, 5: GK probes that matched, per side to move
    kGkMisses = 6,          // 6, 7: GK probes without a matching slot
    kGgRequests = 8,        // GG node requests
    kGgRegistrations = 9,   // RegGG calls
    kGgRecycled = 11,       // GG nodes recycled
    kGgAnswers = 12,        // GG searches that returned a stored answer
    kGgFullNode = 13,       // GG searches that met a full node
    kGmRequests = 14,       // GM node requests
    kGmRegistrations = 15,  // RegGM calls with an answer other than -2
    kGmNone = 16,           // GM searches that found the node and returned -2
    kGmRecycled = 17,       // GM nodes recycled
    kGmAnswers = 18,        // GM searches that returned an answer
    kGmFull = 19,           // GM registrations that met a full node
    kGoRequests = 20,       // GO node requests
    kGoRegistrations = 21,  // RegGO calls with an answer other than -2
    kGoMisses = 22,         // stage o lookups that missed
    kGoRecycled = 23,       // GO nodes recycled
    kGoHits = 24,           // stage o lookups that hit
    kGoFull = 25,           // GO registrations that met a full node
    kGpRequests = 26,       // GP node requests
    kGpRegistrations = 27,  // RegGP calls with an answer other than -2
    kGpNone = 28,           // GP searches that found the node and returned -2
    kGpRecycled = 29,       // GP nodes recycled
    kGpAnswers = 30,        // GP searches that returned an answer
    kGpFull = 31,           // GP registrations without a free slot
    kStatWords = 37,
};

// Word `w` (0..36) of the counter block.
inline std::int32_t& stat(::tsume_st& st, int w) {
    if (w < 0) w = 0;
    if (w < 4) {
        std::int32_t* head[4] = {&st.gk_requests, &st.gk_registrations, &st.gk_slots_full, &st.gk_recycled};
        return *head[w];
    }
    if (w < 6) return st.gk_hits[w - 4];
    if (w < 8) return st.gk_misses[w - 6];
    if (w < 26) return st.unused[w - 8];
    if (w < 32) return st.gp_counters[w - 26];
    std::int32_t* tail[5] = {&st.order_runs, &st.settled_nodes, &st.reused_lists, &st.nodes_attacker,
                             &st.nodes_defender};
    return *tail[w < kStatWords ? w - 32 : 4];
}

}  // namespace tsucr
