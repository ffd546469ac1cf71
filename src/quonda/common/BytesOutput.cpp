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
    if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) return static_cast<float>(v);
    // Half a unit in the last place above FLT_MAX is where rounding reaches infinity.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    const float mag = std::fabs(v) < limit ? FLT_MAX : INFINITY;
    return v < 0 ? -mag : mag;
}

}  // namespace

void BytesOutput::writeLittle(uint64_t bits, int count) {
    for (int k = 0; k < count; ++k) bytes_.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

void BytesOutput::writeByte(int32_t value) {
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
    if (pos < 0 || len < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > buf->data.size())
        rt::throwError("OutsideBounds");
    bytes_.insert(bytes_.end(), buf->data.begin() + pos, buf->data.begin() + pos + len);
}

void BytesOutput::writeString(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

}  // namespace quonda::common
