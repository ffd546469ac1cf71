#pragma once

#include <cstdint>

namespace rt {

// 64 random bits from the kernel, to seed a generator or a hash table's order: one system
// call, where std::random_device first probes the processor for its own instructions (slow
// under a hypervisor), at every start. Falls back to the clock when the kernel has no
// randomness to give yet.
uint64_t freshSeed() noexcept;

}  // namespace rt
