// Bit kernel of the staged solver: its neighbour tables through the shared floods.
#include "solver_staged/core/kernel.h"

namespace tsucr {

void initbpdat(environment& e) { tsucore::fill_slices<mask>(e.geo.adj_mask, e.geo.ring2_mask, e.geo.bpdat); }

int getpa(const environment& e, mask area, mask seed, int* list, mask& set, mask& adj, mask& ring2) {
    const tsucore::flood_t<mask> f = tsucore::flood_listed<mask>(e.geo.adj_mask, e.geo.ring2_mask, area, seed, list);
    set = f.set;
    adj = f.adj;
    ring2 = f.ring2;
    return f.count;
}

int getpab(const environment& e, mask area, mask seed, mask& set, mask& adj, mask& ring2) {
    const tsucore::flood_t<mask> f = tsucore::flood_sliced<mask>(e.geo.bpdat, area, seed);
    set = f.set;
    adj = f.adj;
    ring2 = f.ring2;
    return 0;
}

mask getpath(const environment& e, mask area, mask from, mask to) {
    return tsucore::flood_path<mask>(e.geo.bpdat[0], area, from, to);
}

}  // namespace tsucr
