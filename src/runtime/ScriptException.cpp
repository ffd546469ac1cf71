/*
 * Turns script values and native errors into one exception type and back. The named error
 * functions all end in throwError, which wraps the text as a Dynamic and leaves the stack empty.
 * In the other direction, currentErrorValue recovers a value from whatever is being handled.
 */
#include "runtime/ScriptException.h"

#include "runtime/Values.h"

namespace rt {

ScriptException::ScriptException(Dynamic value, std::vector<std::string> stack)
    : value_(std::move(value)), stack_(std::move(stack)) {}

std::string ScriptException::printable() const {
    std::string s = toText(value_).str();
    for (const std::string& frame : stack_) {
        s += "\n";
        s += frame;
    }
    return s;
}

const char* ScriptException::what() const noexcept {
    // The text is kept in what_ so the returned pointer outlives this call; a later call may
    // replace it.
    try {
        what_ = toText(value_).str();
    } catch (...) {
        // A toString that throws must not escape what(); keep whatever was there.
    }
    return what_.c_str();
}

Dynamic currentErrorValue() {
    try {
        // Rethrown so the handlers below can sort it by type; ScriptException comes first because
        // it is also a std::exception.
        throw;
    } catch (const ScriptException& e) {
        return e.value();
    } catch (const std::exception& e) {
        return Dynamic(e.what());
    } catch (...) {
        return Dynamic("Unknown error");
    }
}

void throwValue(Dynamic v) {
    throw ScriptException(std::move(v));
}

void throwError(std::string_view text) {
    throw ScriptException(Dynamic(text));
}

void nullObjectReference() {
    throwError(kNullObjectReference);
}

void nullFunctionPointer() {
    throwError(kNullFunctionPointer);
}

void invalidCast() {
    throwError(kInvalidCast);
}

void invalidField(std::string_view name) {
    std::string text(kInvalidField);
    text += name;
    throwError(text);
}

void invalidObject() {
    throwError(kInvalidObject);
}

}  // namespace rt
