#include "runtime/HandledStack.h"

#include "runtime/ScriptException.h"

namespace rt {

namespace {

thread_local HandledStack* innermost = nullptr;

}  // namespace

HandledStack::HandledStack(std::vector<std::string> stack) noexcept
    : stack_(std::move(stack)), around_(std::current_exception()), outer_(innermost) {
    innermost = this;
}

HandledStack::~HandledStack() {
    innermost = outer_;
}

std::vector<std::string> HandledStack::current() {
    const std::exception_ptr handled = std::current_exception();
    if (innermost && innermost->around_ == handled) return innermost->stack_;
    if (!handled) return {};
    try {
        std::rethrow_exception(handled);
    } catch (const ScriptException& e) {
        return e.stack();
    } catch (...) {
    }
    return {};
}

}  // namespace rt
