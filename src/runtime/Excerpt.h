#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// What an error message quotes of the input it refuses. Input comes from outside (a line of
// a file, a token of a script, an argument), and a message that echoes a line of ten
// megabytes whole fills the log and the terminal with it: past kMostQuoted bytes the quote
// is cut (before a partial UTF-8 sequence) and says how long the whole was.
inline constexpr size_t kMostQuoted = 80;

// The text itself when it is at most `most` bytes; else its first bytes, "...", and the
// whole length: "abc... (10485760 bytes)".
std::string excerpt(std::string_view text, size_t most = kMostQuoted);

}  // namespace rt
