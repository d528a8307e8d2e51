#include "platform/allocator_arenas.h"

#include <algorithm>
#include <cstdlib>

#include <malloc.h>

namespace mivo {
namespace {

// Measured on a batch of 2,000 casts on 8 threads: one arena for two threads gives
// most of the memory back for a little time; fewer cost more time than they save.
constexpr int kThreadsPerArena = 2;
constexpr int kLeastArenas = 2;

}  // namespace

void ShareAllocatorArenas(int threads) {
#ifdef M_ARENA_MAX
    if (std::getenv("MALLOC_ARENA_MAX") != nullptr) return;
    ::mallopt(M_ARENA_MAX, std::max(kLeastArenas, threads / kThreadsPerArena));
#else
    (void)threads;
#endif
}

}  // namespace mivo
