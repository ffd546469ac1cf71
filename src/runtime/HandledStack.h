#pragma once

#include <exception>
#include <string>
#include <vector>

namespace rt {

// The stack recorded at the throw of an error that a script's catch block is handling, for
// as long as that block runs. The interpreter runs a catch block outside its C++ handler
// (so that the block's own errors unwind normally), where the caught exception, and the
// stack it carries, is no longer the one being handled; an error printer reads it here.
class HandledStack {
public:
    explicit HandledStack(std::vector<std::string> stack) noexcept;
    ~HandledStack();
    HandledStack(const HandledStack&) = delete;
    HandledStack& operator=(const HandledStack&) = delete;

    // The stack of the innermost handler running on this thread, C++ or script: that of
    // the exception a C++ handler is handling, unless a script's catch block began inside
    // that handler (or outside any); empty when neither records one.
    static std::vector<std::string> current();

private:
    std::vector<std::string> stack_;
    // The exception being handled when the block began, to tell whether a C++ handler
    // began after it.
    std::exception_ptr around_;
    HandledStack* outer_;
};

}  // namespace rt
