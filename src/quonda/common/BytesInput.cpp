/*
 * Reads little-endian numbers and byte runs from a buffer, moving one position forward. The reads
 * all go through take, which checks the remaining length and advances, so a read past the end
 * raises "Eof" and leaves the position unmoved.
 */
#include "quonda/common/BytesInput.h"

#include <cstring>
#include <utility>

#include "quonda/common/Bytes.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

// data_ and size_ are taken from bytes_ after the move, so bytes_ has to be declared before them.
// A position past the end is cut to the end.
BytesInput::BytesInput(std::vector<uint8_t> bytes, size_t position)
    : bytes_(std::move(bytes)),
      data_(bytes_.data()),
      size_(bytes_.size()),
      pos_(position < bytes_.size() ? position : bytes_.size()) {}

// Copies nothing, so the viewed bytes must outlive the reader.
BytesInput::BytesInput(std::span<const uint8_t> view) : data_(view.data()), size_(view.size()) {}

const uint8_t* BytesInput::take(size_t n) {
    // Subtracting keeps a huge n from overflowing a sum; it relies on pos_ never exceeding size_.
    if (size_ - pos_ < n) rt::throwError("Eof");
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
}

uint32_t BytesInput::readLittle(size_t n) {
    const uint8_t* p = take(n);
    uint32_t bits = 0;
    // The first byte is the lowest: 34 12 in hex gives 0x1234.
    for (size_t k = 0; k < n; ++k) bits |= static_cast<uint32_t>(p[k]) << (8 * k);
    return bits;
}

int32_t BytesInput::readByte() {
    return static_cast<int32_t>(readLittle(1));
}

int32_t BytesInput::readUInt16() {
    return static_cast<int32_t>(readLittle(2));
}

int32_t BytesInput::readUInt24() {
    // No sign is extended: three bytes of FF give 16777215.
    return static_cast<int32_t>(readLittle(3));
}

int32_t BytesInput::readInt32() {
    return static_cast<int32_t>(readLittle(4));
}

double BytesInput::readFloat() {
    const uint32_t bits = readLittle(4);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double BytesInput::readDouble() {
    const uint8_t* p = take(8);
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= static_cast<uint64_t>(p[k]) << (8 * k);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void BytesInput::readFullBytes(Bytes* buf, int32_t pos, int32_t len) {
    rt::checkNotNull(buf);
    // Checked before take, so a bad target range consumes no input.
    if (pos < 0 || len < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > buf->data.size())
        rt::throwError("OutsideBounds");
    const uint8_t* p = take(static_cast<size_t>(len));
    // An empty run may come from an empty buffer, whose data pointer may be null.
    if (len > 0) std::memcpy(buf->data.data() + pos, p, static_cast<size_t>(len));
}

// Points into the reader's buffer without copying, so it is valid only as long as those bytes are.
std::string_view BytesInput::readView(size_t n) {
    const uint8_t* p = take(n);
    return std::string_view(reinterpret_cast<const char*>(p), n);
}

void BytesInput::readUInt16s(std::span<uint16_t> values) {
    loadLittle16(values, take(values.size_bytes()), std::endian::native);
}

void BytesInput::loadLittle16(std::span<uint16_t> values, const uint8_t* at, std::endian order) {
    if (values.empty()) return;
    if (order == std::endian::little) {
        // memcpy also copes with an input address not aligned for uint16_t.
        std::memcpy(values.data(), at, values.size_bytes());
        return;
    }
    for (uint16_t& v : values) {
        v = static_cast<uint16_t>(at[0] | (at[1] << 8));
        at += 2;
    }
}

rt::String BytesInput::readString(size_t n) {
    const uint8_t* p = take(n);
    return rt::String(reinterpret_cast<const char*>(p), n);
}

}  // namespace quonda::common
