#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "script/Error.h"
#include "script/Expr.h"

namespace script {

// Turns expression trees and types back into script text with a fixed layout of its own, and
// formats script errors. Works with an explicit stack, so trees of any depth print.
class Printer {
public:
    std::string buf;   // the text being built by the current top-level call
    std::string tabs;  // one tab per enclosing non-empty block or object literal

    std::string exprToString(const Expr* e);
    std::string exprToString(const ExprPtr& e) { return exprToString(e.get()); }
    std::string typeToString(const CType* t);
    std::string typeToString(const CTypePtr& t) { return typeToString(t.get()); }

    static std::string toString(const Expr* e);
    static std::string toString(const ExprPtr& e) { return toString(e.get()); }
    // toString written to a stream as it is made, so that a large tree's text is not held
    // whole.
    static void print(const Expr* e, std::ostream& out);
    static std::string errorToString(const Error& e);

    // Append to the text of the current top-level call.
    void expr(const Expr* e);
    // What toString of a block of a file's statements writes for its statement e (a tab, the
    // statement and ";\n"), appended: the block printed a statement at a time.
    void blockStatement(const Expr* e);
    void type(const CType* t);
    void addType(const CType* t);
    void add(std::string_view text) { buf += text; }

private:
    struct Task {
        enum Kind : uint8_t { Expr, Type, OptType, Text, Tabs, TabIn, TabOut, Statements };
        Kind kind;
        const void* p = nullptr;
        std::string_view text;
        size_t index = 0;  // Statements: the first statement of the block left to print
    };
    static constexpr size_t kSinkChunk = 64 * 1024;
    class Seq;

    void run(size_t base);
    void flushToSink();
    void printExpr(const script::Expr& e, Seq& out);
    void printType(const CType& t, Seq& out);

    std::vector<Task> stack_;
    std::ostream* sink_ = nullptr;  // where print writes the text as it grows
};

}  // namespace script
