#pragma once

#include <algorithm>
#include <cstddef>

#include "runtime/ScriptMemory.h"

namespace rt {

// The storage a container of script values has charged to the script memory of its
// thread (ScriptMemory), credited when the container ends. Growth is charged before it is
// made, at the container's own growth points; storage that grew another way (native code
// filling the vector itself) is charged at the next of them. A copy starts with nothing
// charged: what the copy holds is charged by its own owner.
class Footprint {
public:
    Footprint() noexcept = default;
    Footprint(const Footprint&) noexcept {}
    Footprint& operator=(const Footprint&) noexcept { return *this; }
    ~Footprint() { ScriptMemory::credit(bytes_); }

    size_t bytes() const noexcept { return bytes_; }
    // Charges the difference to bytes, or credits it; a refused charge leaves it as it was.
    void set(size_t bytes) {
        if (bytes > bytes_)
            ScriptMemory::charge(bytes - bytes_);
        else
            ScriptMemory::credit(bytes_ - bytes);
        bytes_ = bytes;
    }
    // The storage v has now.
    template <class V>
    void follow(const V& v) {
        set(v.capacity() * sizeof(typename V::value_type));
    }
    // Room in v for n elements, charged before it is made, in the steps a vector grows by
    // (so that appending one at a time charges as rarely as the vector reallocates).
    template <class V>
    void reserve(V& v, size_t n) {
        if (n <= v.capacity()) return;
        if (n > v.max_size()) n = v.max_size();
        const size_t room = std::max(n, std::min(v.max_size(), 2 * v.capacity()));
        set(room * sizeof(typename V::value_type));
        v.reserve(room);
    }

private:
    size_t bytes_ = 0;
};

}  // namespace rt
