/*
 * Puts a possibly null text into a byte stream and takes it back out; both directions share one
 * reserved length, which is how the reader tells null from an empty text.
 */
#include "quonda/common/UTFUtils.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

namespace {
constexpr int32_t kNullLength = 0xFFFF;
}

void UTFUtils::writeUTF(BytesOutput* output, const rt::String& text) {
    rt::checkNotNull(output);
    if (text.isNull()) {
        output->writeUInt16(kNullLength);
        return;
    }
    // The longest text accepted is 65,534 bytes; the size counts bytes, not characters.
    if (text.size() >= static_cast<size_t>(kNullLength)) rt::throwError("Overflow");
    output->writeUInt16(static_cast<int32_t>(text.size()));
    output->writeString(text.view());
}

rt::String UTFUtils::readUTF(BytesInput* input) {
    rt::checkNotNull(input);
    const int32_t n = input->readUInt16();
    // Nothing follows the null mark, so reading stops after these two bytes.
    if (n == kNullLength) return rt::String();
    return input->readString(static_cast<size_t>(n));
}

void UTFUtils::reflect(rt::ClassBuilder<UTFUtils>& c) {
    c.name("com.brellwick.quonda.common.UTFUtils")
        .noCtor()
        .staticMethod("writeUTF", &UTFUtils::writeUTF)
        .staticMethod("readUTF", &UTFUtils::readUTF);
}

}  // namespace quonda::common
