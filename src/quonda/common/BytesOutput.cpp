/*
 * Appends numbers and byte runs to one growing vector, least significant byte first. The number
 * writers turn a value into unsigned bits, after a range check where the width calls for one, and
 * pass them to writeLittle, which grows the vector and lets storeLittle fill the new room. Runs of
 * bytes go straight to the end. setUInt24 and truncate instead work on bytes written earlier.
 */
#include "quonda/common/BytesOutput.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "quonda/common/Bytes.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

namespace {

// double to float without the undefined conversion of values beyond the float range:
// those round to the largest float or to infinity, as IEEE rounding would.
float toSingle(double v) {
    // Without the isfinite test a NaN would fail both comparisons and come out as an infinity.
    if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) return static_cast<float>(v);
    // Half a unit in the last place above FLT_MAX is where rounding reaches infinity.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    // FLT_MAX is 2^128 - 2^104, so the limit is 2^128 - 2^103, which a double holds exactly. A
    // value on the limit is a tie that rounds to infinity, hence the strict comparison.
    const float mag = std::fabs(v) < limit ? FLT_MAX : INFINITY;
    return v < 0 ? -mag : mag;
}

}  // namespace

void BytesOutput::storeLittle(uint8_t* at, uint64_t bits, int count, std::endian order) {
    if (order == std::endian::little) {
        // The low bytes of bits lie first in memory here, so a short copy drops the high ones:
        // 0x0102 with count 2 gives 02 01. count must not exceed 8.
        std::memcpy(at, &bits, static_cast<size_t>(count));
        return;
    }
    // Shifting works on the value and not on its memory, so the result is the same on any machine.
    for (int k = 0; k < count; ++k) at[k] = static_cast<uint8_t>(bits >> (8 * k));
}

void BytesOutput::storeLittle16(uint8_t* at, std::span<const uint16_t> values, std::endian order) {
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (values.empty()) return;
    if (order == std::endian::little) {
        std::memcpy(at, values.data(), values.size_bytes());
        return;
    }
    for (uint16_t v : values) {
        *at++ = static_cast<uint8_t>(v);
        *at++ = static_cast<uint8_t>(v >> 8);
    }
}

// The returned pointer holds only until the vector grows again, so callers fill the room at once.
uint8_t* BytesOutput::grow(size_t n) {
    const size_t at = bytes_.size();
    bytes_.resize(at + n);
    return bytes_.data() + at;
}

void BytesOutput::reserve(size_t n) {
    if (bytes_.capacity() - bytes_.size() < n) bytes_.reserve(bytes_.size() + n);
}

void BytesOutput::setUInt24(size_t at, int32_t value) {
    if (value < 0 || value > 0xFFFFFF) rt::throwError("Overflow");
    // Testing `at` first keeps the subtraction from wrapping below zero. With 10 bytes written,
    // `at` may be 0 to 7.
    if (at > bytes_.size() || bytes_.size() - at < 3) rt::throwError("OutsideBounds");
    storeLittle(bytes_.data() + at, static_cast<uint32_t>(value), 3);
}

void BytesOutput::truncate(size_t n) {
    if (n < bytes_.size()) bytes_.resize(n);
}

void BytesOutput::writeLittle(uint64_t bits, int count) {
    storeLittle(grow(static_cast<size_t>(count)), bits, count);
}

void BytesOutput::writeByte(int32_t value) {
    // A negative value keeps its low bits through the cast: -1 writes FF.
    writeLittle(static_cast<uint32_t>(value), 1);
}

void BytesOutput::writeUInt16(int32_t value) {
    if (value < 0 || value > 0xFFFF) rt::throwError("Overflow");
    writeLittle(static_cast<uint32_t>(value), 2);
}

void BytesOutput::writeUInt24(int32_t value) {
    if (value < 0 || value > 0xFFFFFF) rt::throwError("Overflow");
    writeLittle(static_cast<uint32_t>(value), 3);
}

void BytesOutput::writeInt32(int32_t value) {
    writeLittle(static_cast<uint32_t>(value), 4);
}

void BytesOutput::writeFloat(double value) {
    const float f = toSingle(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    writeLittle(bits, 4);
}

void BytesOutput::writeDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeLittle(bits, 8);
}

void BytesOutput::writeFullBytes(const Bytes* buf, int32_t pos, int32_t len) {
    rt::checkNotNull(buf);
    // The signs are tested before the casts, and the sum of two non-negative int32_t values cannot
    // overflow a size_t of 32 bits or more.
    if (pos < 0 || len < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > buf->data.size())
        rt::throwError("OutsideBounds");
    bytes_.insert(bytes_.end(), buf->data.begin() + pos, buf->data.begin() + pos + len);
}

void BytesOutput::writeString(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void BytesOutput::writeBytes(std::span<const uint8_t> run) {
    bytes_.insert(bytes_.end(), run.begin(), run.end());
}

void BytesOutput::writeUInt16s(std::span<const uint16_t> values) {
    storeLittle16(grow(values.size_bytes()), values);
}

}  // namespace quonda::common
