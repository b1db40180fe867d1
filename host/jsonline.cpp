// Line reading, strict parsing and answer writing of the JSON-line protocol.
#include "host/jsonline.h"

namespace vak {

bool read_line(std::istream& in, std::string& line) { return static_cast<bool>(std::getline(in, line)); }

json parse_line(const std::string& line) { return json::parse(line); }

void write_line(std::ostream& out, const json& value) { out << value.dump() << '\n' << std::flush; }

}  // namespace vak
