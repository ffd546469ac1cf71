#pragma once

#include <cstdint>

namespace quonda::renderer::test {

// Counts the heap allocations this thread makes while the object lives. It rides on the
// address sanitizer's allocation hooks, so it counts only in sanitizer builds; elsewhere
// available() is false and the tests that rely on it skip.
class AllocationCount {
public:
    AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    static bool available();
    int64_t count() const;

private:
    int64_t start_;
};

}  // namespace quonda::renderer::test
