#pragma once
// Tests of code with a form per instruction set run over every set; a set the machine
// lacks is skipped, so the output shows which forms were checked.

#include <gtest/gtest.h>

#include <string>

#include "director/instruction_set.h"

namespace mivo::testing {

inline const auto kEveryInstructionSet =
    ::testing::Values(InstructionSet::kPlain, InstructionSet::kSsse3);

inline std::string SetName(InstructionSet set) {
    switch (set) {
    case InstructionSet::kPlain: return "Plain";
    case InstructionSet::kSsse3: return "Ssse3";
    }
    return "Unknown";
}

#define MIVO_SKIP_UNLESS_PROCESSOR_HAS(set) \
    if (!::mivo::ProcessorHas(set)) GTEST_SKIP() << "this processor lacks " << ::mivo::testing::SetName(set)

}  // namespace mivo::testing
