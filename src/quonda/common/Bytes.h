#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {

// A byte buffer as scripts and records hold it (the BYTES entries of a storage record):
// a plain, mutable run of bytes shared by reference.
class Bytes : public rt::RefObj {
    RT_CLASS(Bytes)
public:
    std::vector<uint8_t> data;

    Bytes() = default;
    explicit Bytes(std::vector<uint8_t> bytes);

    int32_t get_length() const;
    // The byte at pos; outside the buffer the error "OutsideBounds".
    int32_t get(int32_t pos) const;
    // The bytes as a text, kept as they are (texts are byte strings).
    rt::String toString() const;

    rt::String scriptText() const override;
};

}  // namespace quonda::common
