#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

// Hands out the maximal runs of non-delimiter characters of a text one by one. The
// delimiter set may be replaced for a single step, so a text whose parts are separated by
// different characters can be read in turn. Positions are byte indices, as everywhere in
// the runtime's strings.
class StringTokenizer : public rt::RefObj {
    RT_CLASS(StringTokenizer)
public:
    int32_t token_start = 0;
    int32_t token_end = -1;
    rt::String str;
    rt::String delims;
    // How many characters are scanned; indices past the end of str read as code 0.
    int32_t length = 0;

    explicit StringTokenizer(const rt::String& str, const rt::Dynamic& delims = rt::Dynamic(), int32_t length = -1);

    // Steps to the next token; the search starts one past the end of the previous token, so
    // the delimiter that ended it is skipped untested. d null means delims.
    bool next(const rt::Dynamic& d = rt::Dynamic());
    rt::String getToken() const;
    bool isDelim(int32_t code, const rt::String& d) const;
    int32_t nextDelim(int32_t start, const rt::String& d) const;
    int32_t nextNonDelim(int32_t start, const rt::String& d) const;

private:
    int32_t codeAt(int64_t i) const;
    // The first index from start on (below length) whose character is (wantDelim) or is not
    // a delimiter; -1 when there is none.
    int32_t scan(int32_t start, const rt::String& d, bool wantDelim) const;
};

}  // namespace quonda::common
