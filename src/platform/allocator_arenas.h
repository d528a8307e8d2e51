#pragma once
// The C library gives every thread that allocates at once an arena of its own, and each
// arena keeps the most it ever held, holes included: threads that each build large
// images one after another hold far more than they use. Sharing fewer arenas keeps the
// peak near what the threads hold at once.

namespace mivo {

// Lets `threads` threads that allocate share about half as many arenas, unless the
// user chose the number (MALLOC_ARENA_MAX). Call before the threads start.
void ShareAllocatorArenas(int threads);

}  // namespace mivo
