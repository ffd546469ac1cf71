/*
 * Lets scripts read a shared byte buffer by its length, one checked byte at a time, or whole as
 * text.
 */
#include "quonda/common/Bytes.h"

#include <string_view>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

Bytes::Bytes(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}

int32_t Bytes::get_length() const {
    return static_cast<int32_t>(data.size());
}

int32_t Bytes::get(int32_t pos) const {
    // The sign is tested before the cast, which would turn -1 into a huge index. A pos equal to
    // the length raises too.
    if (pos < 0 || static_cast<size_t>(pos) >= data.size()) rt::throwError("OutsideBounds");
    return data[static_cast<size_t>(pos)];
}

rt::String Bytes::toString() const {
    // The size is passed along, so a zero byte does not end the text.
    return rt::String(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

rt::String Bytes::scriptText() const {
    return toString();
}

void Bytes::reflect(rt::ClassBuilder<Bytes>& c) {
    c.name("com.brellwick.quonda.common.Bytes")
        .noCtor()
        .property("length", &Bytes::get_length)
        .method("get", &Bytes::get)
        .method("toString", &Bytes::toString);
}

}  // namespace quonda::common
