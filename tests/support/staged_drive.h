// Drives the staged solver through its entries the way the solve driver does
// (see core_drive.h): board definition, load, the host's solve loop
// (drive_loop.h), then free.
#pragma once

#include <string>
#include <vector>

#include "tests/support/core_drive.h"

namespace vaktest {

// Solves the problem in ASCII rows with the staged solver; o.width and
// o.rule_p are not read, o.flat sets the flat evaluation switch, o.rule_bits
// the question stages (their questions answered with o.answer, by default
// the 32-bit core).
drive_result drive_staged(const std::vector<std::string>& rows, const drive_options& o);

}  // namespace vaktest
