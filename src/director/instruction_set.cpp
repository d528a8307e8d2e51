/*
 * Asks the processor at run time which sets it has; builds without the x86-64 check report only
 * the plain one.
 */
#include "director/instruction_set.h"

namespace mivo {

bool ProcessorHas(InstructionSet set) {
#if defined(__x86_64__) && defined(__GNUC__)
    switch (set) {
    case InstructionSet::kPlain: return true;
    case InstructionSet::kSsse3: return __builtin_cpu_supports("ssse3");
    case InstructionSet::kAvx512:
        // All four are required, because the functions built for this set are compiled with all of
        // them enabled.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
    }
    return false;
#else
    return set == InstructionSet::kPlain;
#endif
}

InstructionSet BestInstructionSet() {
    // Tested widest first; the static keeps the first answer.
    static const InstructionSet best = ProcessorHas(InstructionSet::kAvx512)  ? InstructionSet::kAvx512
                                       : ProcessorHas(InstructionSet::kSsse3) ? InstructionSet::kSsse3
                                                                              : InstructionSet::kPlain;
    return best;
}

}  // namespace mivo
