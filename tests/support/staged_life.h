// Open shapes for the staged readings that follow the life test, and the
// census and life test a node check starts them with.
#pragma once

#include <string>
#include <vector>

#include "solver_staged/core/object.h"
#include "solver_staged/position/census.h"
#include "solver_staged/reading/life.h"

namespace vaktest {

// Shapes whose target is neither settled nor enclosed at once.
inline const std::vector<std::vector<std::string>> kStagedOpenShapes = {
    {"T....XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"},
    {"T.X..XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"},
    {"T.....M", "OOOO..M", "XXXO..M", "..XXXXM", "MMMMMMM", "#######", "#######"},
    {"O..X..OM", "O..X...M", "T..X..OM", "...X...M", "...X...M", "...X...M", "...X...M", "MMMMMMMM"},
};

// Census and life test of a loaded shape, as the node check starts them; the
// life test's result.
inline int census_and_life(tsucr::environment& e) {
    tsucr::gamvalp(e.geo, e.stack, e.node, e.report);
    tsucr::ply_record& c = e.line.cur_ply;
    c = tsucr::ply_record{};
    c.life_point = -1;
    c.life_seed = 63;
    c.move_area = e.geo.region_mask;
    return tsucr::iki(e, 63, 0, nullptr);
}

}  // namespace vaktest
