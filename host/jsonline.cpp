// Line reading, strict parsing and answer writing of the JSON-line protocol.
#include "host/jsonline.h"

#include <deque>
#include <utility>

namespace vak {

namespace {

// Lines read ahead, with the stream they came from.
std::deque<std::pair<const std::istream*, std::string>> kept_lines;

}  // namespace

bool read_line(std::istream& in, std::string& line) {
    if (!kept_lines.empty() && kept_lines.front().first == &in) {
        line = std::move(kept_lines.front().second);
        kept_lines.pop_front();
        return true;
    }
    return static_cast<bool>(std::getline(in, line));
}

void keep_line(std::istream& in, std::string line) { kept_lines.emplace_back(&in, std::move(line)); }

json parse_line(const std::string& line) { return json::parse(line); }

void write_line(std::ostream& out, const json& value) { out << value.dump() << '\n' << std::flush; }

}  // namespace vak
