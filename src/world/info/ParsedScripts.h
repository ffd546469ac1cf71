#pragma once

#include <memory>
#include <vector>

#include "runtime/Dynamic.h"

namespace script {
struct Expr;
}

namespace world {

// Script forms read into native trees once each and kept: reading a form again on every run
// would cost more than running it. Scripts may put other forms into the fields that hold
// them, so the cache stays small and starts over when full.
class ParsedScripts {
public:
    // The tree of the form; a form that is no object is read on every call.
    std::shared_ptr<script::Expr> get(const rt::Dynamic& form);

private:
    struct Entry {
        rt::Dynamic source;  // kept, so that its identity stays its own
        std::shared_ptr<script::Expr> expr;
    };
    std::vector<Entry> entries_;
};

}  // namespace world
