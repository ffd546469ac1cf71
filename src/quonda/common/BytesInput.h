#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/RefObj.h"
#include "runtime/String.h"

namespace quonda::common {

class Bytes;

// The reading side of BytesOutput: little-endian numbers, byte runs and texts from a byte
// buffer, from a position onwards. Reading past the end raises the end-of-data error "Eof"
// and consumes nothing, so a reader of outside data never reads beyond it.
class BytesInput : public rt::RefObj {
public:
    // A position past the end reads as the end.
    explicit BytesInput(std::vector<uint8_t> bytes, size_t position = 0);
    // Reads bytes kept elsewhere, in place: they must outlive the input and stay unchanged.
    explicit BytesInput(std::span<const uint8_t> view);

    // 0 to 255.
    int32_t readByte();
    // 0 to 65535.
    int32_t readUInt16();
    // 0 to 16777215.
    int32_t readUInt24();
    int32_t readInt32();
    // IEEE single precision, widened.
    double readFloat();
    double readDouble();
    // Reads len bytes into buf from pos on. A range outside buf raises "OutsideBounds"
    // before anything is read.
    void readFullBytes(Bytes* buf, int32_t pos, int32_t len);
    // The next n bytes as a text, kept as they are.
    rt::String readString(size_t n);
    // The next n bytes in place, valid while this input lives.
    std::string_view readView(size_t n);
    // Fills `values` with the next UInt16 values, read as one block: an input too short for
    // all of them raises "Eof" and consumes nothing.
    void readUInt16s(std::span<uint16_t> values);

    // UInt16 values from little-endian bytes at `at`; `order` as in BytesOutput::storeLittle.
    static void loadLittle16(std::span<uint16_t> values, const uint8_t* at, std::endian order = std::endian::native);

    size_t position() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }

private:
    // The next n bytes, consumed; "Eof" when fewer are left.
    const uint8_t* take(size_t n);
    uint32_t readLittle(size_t n);

    std::vector<uint8_t> bytes_;  // the bytes when the input holds them (empty for a view)
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace quonda::common
