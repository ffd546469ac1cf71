/*
 * Reads and writes the 16-bit integers and length-prefixed texts of model records. A text's length
 * goes through checkCount before its bytes are read, and each refusal there ends in fail, which
 * throws, so the caller gets no partial value. The writers throw before any output when a value
 * has no encoding.
 */
#include "quonda/voxels/animation/ModelStream.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::animation {

void ModelStream::fail(size_t offset, const std::string& what) {
    rt::throwError("Bad model file: " + what + " (byte " + std::to_string(offset) + ")");
}

void ModelStream::checkCount(const common::BytesInput& in, size_t offset, const char* field, int64_t count,
                             int64_t bytesEach) {
    if (count < 0) fail(offset, std::string(field) + " " + std::to_string(count) + " is negative");
    const int64_t left = static_cast<int64_t>(in.remaining());
    // bytesEach is small and count below 2^31, so the product fits.
    if (count * bytesEach > left)
        fail(offset, std::string(field) + " " + std::to_string(count) + " needs " + std::to_string(count * bytesEach) +
                         " bytes, " + std::to_string(left) + " left");
}

int32_t ModelStream::readInt16(common::BytesInput& in) {
    const int32_t u = in.readUInt16();
    // Restores the sign: 0xFFFE is 65534 and becomes -2, while 0x7FFF stays 32767.
    return u >= 0x8000 ? u - 0x10000 : u;
}

rt::String ModelStream::readString(common::BytesInput& in, const char* field) {
    // Taken before the length is read, so a refusal points at the length field.
    const size_t at = in.position();
    const int32_t n = in.readUInt16();
    // Tested before checkCount, which would otherwise demand 65535 bytes for a null text.
    if (n == 0xFFFF) return rt::String();
    checkCount(in, at, field, n, 1);
    return in.readString(static_cast<size_t>(n));
}

void ModelStream::writeInt16(common::BytesOutput& out, int32_t value) {
    if (value < -32768 || value > 32767) rt::throwError("Overflow");
    // The mask keeps the two's complement bits: -2 goes out as 0xFFFE.
    out.writeUInt16(value & 0xFFFF);
}

void ModelStream::writeString(common::BytesOutput& out, const rt::String& text) {
    if (text.isNull()) {
        out.writeUInt16(0xFFFF);
        return;
    }
    const std::string_view bytes = text.view();
    if (bytes.size() >= 0xFFFF) rt::throwError("Overflow");
    out.writeUInt16(static_cast<int32_t>(bytes.size()));
    out.writeString(bytes);
}

}  // namespace quonda::voxels::animation
