#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "script/ExprText.h"

namespace script {

// The texts of one parse, each held once: the parser takes every name and operator of its
// nodes from here, so that a tree holds one record per distinct text however often it
// appears. Open addressing on the text's hash, at most half full.
class ExprTextTable {
public:
    // The table's record of a text, made on first use.
    ExprText intern(std::string_view text);
    // Lets go of every record; the nodes that hold them keep them.
    void clear() noexcept;

private:
    void grow();

    std::vector<ExprText> slots_;
    size_t count_ = 0;
};

}  // namespace script
