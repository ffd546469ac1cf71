#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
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
    // A run of bytes as they are, in one piece.
    void writeBytes(std::span<const uint8_t> run);
    // A run of UInt16 values, each little-endian, in one piece.
    void writeUInt16s(std::span<const uint16_t> values);
    // Room for n more bytes, so a writer that knows its size grows the buffer once.
    void reserve(size_t n);
    // The number of bytes written so far.
    size_t size() const { return bytes_.size(); }
    // A UInt24 (as writeUInt24 checks it) over the three bytes written from `at` on: a length
    // known only once what it measures follows it. A place outside the bytes written raises
    // "OutsideBounds".
    void setUInt24(size_t at, int32_t value);
    // Drops every byte after the first n, as when a record fails half-way.
    void truncate(size_t n);

    const std::vector<uint8_t>& getBytes() const { return bytes_; }

    // The low `count` bytes of bits, little-endian, at `at`. `order` is the byte order of the
    // machine's values: little-endian values are copied as they lie, any other order is taken
    // apart byte by byte (the native order unless a caller asks for that path).
    static void storeLittle(uint8_t* at, uint64_t bits, int count, std::endian order = std::endian::native);
    // The values little-endian at `at`, 2 bytes each, by the same rule.
    static void storeLittle16(uint8_t* at, std::span<const uint16_t> values, std::endian order = std::endian::native);

private:
    void writeLittle(uint64_t bits, int count);
    // n bytes more at the end of the buffer, to be filled by the caller.
    uint8_t* grow(size_t n);

    std::vector<uint8_t> bytes_;
};

}  // namespace quonda::common
