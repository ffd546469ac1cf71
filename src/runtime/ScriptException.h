#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.h"

namespace rt {

// An exception of the script language: carries any value and the script call stack at the
// point of the throw (empty for errors raised by native code).
class ScriptException : public std::exception {
public:
    explicit ScriptException(Dynamic value, std::vector<std::string> stack = {});

    const Dynamic& value() const noexcept { return value_; }
    const std::vector<std::string>& stack() const noexcept { return stack_; }
    void setStack(std::vector<std::string> stack) { stack_ = std::move(stack); }
    // The value's text followed by one line per frame.
    std::string printable() const;
    const char* what() const noexcept override;

private:
    Dynamic value_;
    std::vector<std::string> stack_;
    mutable std::string what_;
};

// The fixed texts of the run-time errors.
inline constexpr std::string_view kNullObjectReference = "Null Object Reference";
inline constexpr std::string_view kNullFunctionPointer = "Null Function Pointer";
inline constexpr std::string_view kInvalidCast = "Invalid Cast";
inline constexpr std::string_view kInvalidField = "Invalid field:";
inline constexpr std::string_view kInvalidObject = "Invalid object";

// The value of the exception being handled, as a script catching it would see it: a script
// exception's own value, a native exception's text, or "Unknown error". Call only inside a
// catch block.
Dynamic currentErrorValue();

[[noreturn]] void throwValue(Dynamic v);
[[noreturn]] void throwError(std::string_view text);
[[noreturn]] void nullObjectReference();
[[noreturn]] void nullFunctionPointer();
[[noreturn]] void invalidCast();
[[noreturn]] void invalidField(std::string_view name);
[[noreturn]] void invalidObject();

// Returns p, or throws "Null Object Reference" when it is null.
template <class P>
P checkNotNull(P p) {
    if (!p) nullObjectReference();
    return p;
}

}  // namespace rt
