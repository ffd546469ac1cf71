#pragma once

#include <cstddef>
#include <string>

#include "script/ExprText.h"

namespace script {

// The origin name of expression nodes (a file path, "script"), shared by every node of one
// parse: one word per node, with a count of the nodes that hold it. Two references are equal
// when they are the same record, as for shared pointers.
class OriginRef {
public:
    OriginRef() noexcept = default;
    OriginRef(std::nullptr_t) noexcept {}

    static OriginRef make(std::string text) {
        OriginRef r;
        r.text_ = ExprText::fresh(text);
        return r;
    }

    explicit operator bool() const noexcept { return text_.hasRecord(); }
    const std::string& operator*() const noexcept { return text_.str(); }
    const std::string* operator->() const noexcept { return &text_.str(); }
    bool operator==(const OriginRef& o) const noexcept { return text_.sameRecord(o.text_); }

private:
    ExprText text_;
};

}  // namespace script
