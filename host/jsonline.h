// JSON lines: one value per input line, one compact object per output line.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace vak {

using json = nlohmann::json;

// Reads one line up to a line feed (dropped); a last line without one counts.
// False at end of input.
bool read_line(std::istream& in, std::string& line);
// Gives a line read ahead from in back: read_line on in returns kept lines
// first, in the order they were kept.
void keep_line(std::istream& in, std::string line);
// The whole line as one JSON value, strictly: nothing but whitespace after it.
// Raises the library's parse error otherwise (an empty line included).
json parse_line(const std::string& line);
// Writes the value compactly (keys sorted, UTF-8 unescaped), a line feed, and flushes.
void write_line(std::ostream& out, const json& value);

}  // namespace vak
