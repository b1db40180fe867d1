// Bit kernel of the staged solver: its neighbour tables through the shared floods.
#include "solver_staged/core/kernel.h"

#include "region/flood.h"

namespace tsucr {

flood_t getpa(const environment& e, mask area, mask seed) {
    return region::flood_listed<mask>(e.geo.adj_mask, e.geo.ring2_mask, area, seed);
}

flood_t getpab(const environment& e, mask area, mask seed) {
    return region::flood_sliced<mask>(e.geo.bpdat, area, seed);
}

mask getpath(const environment& e, mask area, mask from, mask to) {
    return region::flood_path<mask>(e.geo.bpdat[0], area, from, to);
}

}  // namespace tsucr
