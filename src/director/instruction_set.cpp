/*
 * Asks the processor at run time whether it has SSSE3 and keeps the best set in a function-local
 * static; builds without the x86-64 GNU builtin report kPlain alone.
 */
#include "director/instruction_set.h"

namespace mivo {

bool ProcessorHas(InstructionSet set) {
#if defined(__x86_64__) && defined(__GNUC__)
    switch (set) {
    case InstructionSet::kPlain: return true;
    case InstructionSet::kSsse3: return __builtin_cpu_supports("ssse3");
    }
    return false;
#else
    return set == InstructionSet::kPlain;
#endif
}

InstructionSet BestInstructionSet() {
    static const InstructionSet best =
        ProcessorHas(InstructionSet::kSsse3) ? InstructionSet::kSsse3 : InstructionSet::kPlain;
    return best;
}

}  // namespace mivo
