#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace platform::internal {

// The whole content of a file as loaded: its bytes, and the same bytes read as UTF-8 text.
class BytesBlob : public rt::RefObj {
    RT_CLASS(BytesBlob)
public:
    explicit BytesBlob(std::vector<uint8_t> bytes);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    int32_t get_length() const;
    // The text the bytes spell as UTF-8. Texts are byte strings here, so the bytes are
    // kept as they are, invalid sequences included.
    rt::String toString() const;

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace platform::internal
