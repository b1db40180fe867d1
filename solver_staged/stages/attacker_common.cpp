// Helpers of the attacker's question stages.
#include "solver_staged/stages/attacker_common.h"

namespace tsucr {

const b_gamt* node_string(const environment& e, int i) {
    const vald_t& v = e.node.vald;
    // The kMarked bit joins both sides' stones in the lookup mask, so that pseudo_string can fetch
    // its record through this same call.
    return string_on<mask>(e.node.cur_strings, v.stone[0] | v.stone[1] | bit(kMarked), i);
}

mask node_stones(const environment& e, int i) {
    const b_gamt* s = node_string(e, i);
    return s ? s->string : 0;
}

const b_gamt* pseudo_string(const environment& e) { return node_string(e, kMarked); }

void list_excluded(environment& e, mask m, bool second_set) {
    ::tsume_rq& rq = e.question.rq;
    rq.mask_count = 0;
    // Points outside the region are dropped first. When m holds more than kListPoints points, the
    // lowest indices are the ones left out.
    for (m &= e.geo.region_mask; m && rq.mask_count < kListPoints;) {
        const int p = high(m);
        m &= ~bit(p);
        rq.mask_points[rq.mask_count++] = (second_set ? e.bpoints : 0) + e.geo.region_points[p];
    }
}

}  // namespace tsucr
