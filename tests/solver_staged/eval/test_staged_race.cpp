// Capturing-race check on prepared staged nodes.
#include <gtest/gtest.h>

#include "solver_staged/eval/race.h"
#include "tests/support/staged_eval.h"

namespace {

TEST(StagedRace, Placeholder) {}

}  // namespace
