#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/RefObj.h"

namespace quonda::common {

class Bytes;

// A growing byte buffer that takes little-endian numbers, byte runs and texts: the writing
// side of every binary record. A value that does not fit its width raises the overflow
// error "Overflow" before anything of it is written.
class BytesOutput : public rt::RefObj {
public:
    // The low 8 bits.
    void writeByte(int32_t value);
    // 0 to 65535.
    void writeUInt16(int32_t value);
    // 0 to 16777215.
    void writeUInt24(int32_t value);
    void writeInt32(int32_t value);
    // Rounded to IEEE single precision (beyond its range: infinity).
    void writeFloat(double value);
    void writeDouble(double value);
    // len bytes of buf from pos on; a range outside buf raises "OutsideBounds".
    void writeFullBytes(const Bytes* buf, int32_t pos, int32_t len);
    // The bytes of a text as they are, without a length.
    void writeString(std::string_view text);

    const std::vector<uint8_t>& getBytes() const { return bytes_; }

private:
    void writeLittle(uint64_t bits, int count);

    std::vector<uint8_t> bytes_;
};

}  // namespace quonda::common
