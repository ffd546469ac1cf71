#pragma once

#include <cstdint>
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
    // The hash the tables of names place a text by. Seeded once per process, so that the
    // places a text falls into cannot be known ahead: no script can be written whose names
    // all crowd one run of a table's slots and make its parse grow with the square of them.
    static uint64_t hashOf(std::string_view text) noexcept;
};

}  // namespace script
