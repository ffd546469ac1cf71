/*
 * Gives scripts a read-only view of loaded bytes, as a length and as text.
 */
#include "platform/internal/BytesBlob.h"

#include <string_view>
#include <utility>

#include "runtime/ClassBuilder.h"

namespace platform::internal {

BytesBlob::BytesBlob(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

int32_t BytesBlob::get_length() const {
    // Keeps the low 32 bits of the size.
    return static_cast<int32_t>(static_cast<uint32_t>(bytes_.size()));
}

rt::String BytesBlob::toString() const {
    // The length is passed explicitly, so a zero byte does not end the text.
    return rt::String(std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
}

// Scripts receive blobs from native code, as they have no constructor.
void BytesBlob::reflect(rt::ClassBuilder<BytesBlob>& c) {
    c.name("platform.internal.BytesBlob")
        .noCtor()
        .property("length", &BytesBlob::get_length)
        .method("toString", &BytesBlob::toString);
}

}  // namespace platform::internal
