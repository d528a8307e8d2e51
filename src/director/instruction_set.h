#pragma once
// The instruction sets the decoding loops have forms for. Wider ones are taken only
// where the processor has them (checked at run time), so one build runs everywhere;
// every form gives the same bytes, and the tests run each form the machine has.

#if defined(__x86_64__) && defined(__GNUC__)
// The forms for wider sets are built into every x86-64 build, each function with the
// target of its set.
#define MIVO_X86_FORMS 1
#define MIVO_SSSE3_TARGET __attribute__((target("ssse3")))
#endif

namespace mivo {

enum class InstructionSet {
    kPlain,   // any processor (SSE2 on x86-64)
    kSsse3,   // single-instruction byte shuffles
};

bool ProcessorHas(InstructionSet set);

// The widest set the processor has, looked up once.
InstructionSet BestInstructionSet();

}  // namespace mivo
