#pragma once

#include <string_view>

#include "runtime/String.h"

namespace script {

// One shared record per distinct variable or member name, so that the interpreter compares
// names by address and never hashes or copies their text while a script runs.
struct NameRec {
    rt::String text;
};
using Name = const NameRec*;

class Names {
public:
    Names() = delete;
    // The record of a text; the same text always gives the same record. Records live for
    // the whole program.
    static Name intern(std::string_view text);
};

}  // namespace script
