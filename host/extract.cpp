// Edit lines of extract mode: the position and the type of an edit, and the
// target flag and target stone it may carry.
#include <stdexcept>
#include <string>

#include "host/vakapp.h"

namespace vak {

void apply_edit(CVakApp& app, const nlohmann::json& line) {
    const int position = json_int(line.at("position"));
    const std::string type = line.at("type").get<std::string>();

    // Both take effect in the analysis of this very edit.
    if (line.is_object() && line.contains("target_flag")) app.m_target = line.at("target_flag").get<bool>();
    if (line.is_object() && line.contains("target_stone")) {
        const int target = json_int(line.at("target_stone"));
        if (target < 0 || target >= env.bpoints)
            throw std::runtime_error("input error: target_stone is outside the board");
        app.m_tsup = target;
    }

    if (type == "black") app.PutStone(position, 1);
    else if (type == "white") app.PutStone(position, 2);
    else if (type == "remove") app.RemoveStone(position);
    else if (type == "gaishu") app.SetGaishu(position);
    else if (type == "htbp") app.SetHtbp(position);
    else throw std::runtime_error("unknown type given");
}

}  // namespace vak
