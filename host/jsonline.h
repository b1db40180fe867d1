// JSON lines: one value per input line, one compact object per output line.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace vak {

using json = nlohmann::json;

// Longest input line, its line feed not counted: a 19x19 request is under 10 KB.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// Reads one line up to a line feed (dropped), waiting for it; a last line
// without one counts. Lines kept by keep_line come first, in the order they
// were kept. False at end of input. A line longer than kMaxLineBytes raises
// "input error: line longer than 1048576 bytes" as soon as the bound is
// passed; the rest of it is not read.
bool read_line(std::istream& in, std::string& line);

// What poll_line found.
enum class line_poll {
    line,     // a whole line (or the last one at end of input)
    waiting,  // no whole line yet: a partial one stays for the next read
    ended,    // input has ended and nothing is left
};
// Takes what has arrived on in without waiting (what in's buffer reports by
// in_avail) and gives one line when a whole one is there; lines kept by
// keep_line are passed over (they wait for read_line). Raises as read_line.
line_poll poll_line(std::istream& in, std::string& line);

// True when the read-ahead of in holds the start of a line whose line feed
// has not arrived yet.
bool partial_line(std::istream& in);

// Gives a line taken from in by poll_line back: read_line on in returns kept
// lines first, in the order they were kept.
void keep_line(std::istream& in, std::string line);

// The whole line as one JSON value, strictly: nothing but whitespace after it.
// Raises the library's parse error otherwise (an empty line included), and
// "input error: line holds a NUL byte" for a NUL anywhere in it (where the
// library would stop reading).
json parse_line(const std::string& line);

// Writes the value compactly (keys sorted, UTF-8 unescaped), a line feed, and flushes.
void write_line(std::ostream& out, const json& value);

}  // namespace vak
