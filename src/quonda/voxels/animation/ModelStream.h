#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/String.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace quonda::voxels::animation {

// The checked field readers and writers that every record of a model file shares. Model
// files come from mods, so each count is checked against the bytes left before anything
// is allocated for it, and each refusal names the field and where it starts in the file.
class ModelStream {
public:
    // Raises "Bad model file: <what> (byte <offset>)".
    [[noreturn]] static void fail(size_t offset, const std::string& what);
    // A count of entries of bytesEach bytes that starts at offset: negative, or more than
    // the bytes left can hold, is refused.
    static void checkCount(const common::BytesInput& in, size_t offset, const char* field, int64_t count,
                           int64_t bytesEach);

    static int32_t readInt16(common::BytesInput& in);
    // The count 0xFFFF reads as a null text.
    static rt::String readString(common::BytesInput& in, const char* field);

    // Outside -32768 to 32767: the output's overflow error, before anything is written.
    static void writeInt16(common::BytesOutput& out, int32_t value);
    // Null writes 0xFFFF. A text of 65535 bytes or more has no form that reads back the
    // same, so it raises the overflow error.
    static void writeString(common::BytesOutput& out, const rt::String& text);
};

}  // namespace quonda::voxels::animation
