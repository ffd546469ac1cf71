#pragma once

#include <unordered_map>
#include <vector>

#include "script/Expr.h"
#include "script/Names.h"

namespace script {

// Which locals around a function literal its calls can reach. A call sees its captured
// locals through the names its body (nested functions included) declares, reads and
// assigns, and by name through the interpreter's reflected members (`locals`, `resolve`,
// `expr` ...), which only a member access, an index, a call or `new` in the body can
// reach. A body without those reaches the locals it names and no others; any other body
// reaches them all. Operators may still call an operand's toString, with no arguments, or
// a function a script put into the operator table, with parts of the body's own tree:
// through the interpreter these can name a local only by a text that no identifier can
// be ("" or a tree's text), and a map holding a local of such a name is copied whole
// (Locals::duplicateNamed).
class CaptureNames {
public:
    struct Result {
        bool all = false;         // the body may reach every local
        std::vector<Name> names;  // otherwise these (the function's parameters left out)
    };
    // Results of the function literals worked out so far, nested ones found on the way
    // among them, so that each literal of a tree is walked once.
    using Memo = std::unordered_map<const EFunction*, Result>;

    CaptureNames() = delete;
    static const Result& of(const EFunction& f, Memo& memo);

    // Past this many names a copy of every local costs no more than the choice.
    static constexpr size_t kMostNames = 32;
};

}  // namespace script
