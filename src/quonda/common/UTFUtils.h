#pragma once

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {

class BytesInput;
class BytesOutput;

// The string form of every binary record: a UInt16 byte length, then the UTF-8 bytes;
// the length 0xFFFF stands for null.
class UTFUtils : public rt::RefObj {
    RT_CLASS(UTFUtils)
public:
    UTFUtils() = delete;

    // A text of 65,535 bytes or more raises the overflow error, before anything is
    // written: 65,535 itself would read back as null.
    static void writeUTF(BytesOutput* output, const rt::String& text);
    static rt::String readUTF(BytesInput* input);
};

}  // namespace quonda::common
