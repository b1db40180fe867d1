// Drives the staged solver through its entries the way the solve driver does
// (see core_drive.h): board definition, load, steps collecting every winning
// first move reported at the base, re-arms while a pass found nothing, finish
// and free.
#pragma once

#include <string>
#include <vector>

#include "tests/support/core_drive.h"

namespace vaktest {

// Solves the problem in ASCII rows with the staged solver; o.width is not
// read, o.flat sets the flat evaluation switch, o.rule_bits the question
// stages (their questions answered by the 32-bit core).
drive_result drive_staged(const std::vector<std::string>& rows, const drive_options& o);

}  // namespace vaktest
