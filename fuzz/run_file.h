// Saved runs: the fuzzer writes the run of every fault to a file from which
// `fuzz_protocol --replay` runs it again the same way (command line, input
// pieces and their times).
#pragma once

#include <filesystem>
#include <string>

#include "fuzz/mode_cases.h"

namespace vakfuzz {

// Writes a header line "vak-fuzz-run 1", a JSON line with the label, the
// command line, the time limit and each piece's time, flags and size, then
// the pieces' bytes.
void save_run(const std::filesystem::path& file, const planned_run& run);

// Reads a run file; a file without the header is taken as raw input for
// `--mode solve`, written at once. Raises on a file it cannot read.
planned_run load_run(const std::filesystem::path& file);

}  // namespace vakfuzz
