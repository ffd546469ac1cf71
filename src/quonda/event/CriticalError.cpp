#include "quonda/event/CriticalError.h"

#include <exception>
#include <mutex>
#include <utility>

#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::event {

namespace {

std::mutex& handlerMutex() {
    static std::mutex m;
    return m;
}

rt::Dynamic& handlerSlot() {
    static rt::Dynamic handler;
    return handler;
}

// Rethrows the exception being handled when it carries this very error value.
void rethrowIfSame(const rt::Dynamic& error) {
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (const rt::ScriptException& e) {
        if (rt::dynamicEquals(e.value(), error)) throw;
    } catch (...) {
    }
}

}  // namespace

rt::Dynamic CriticalError::handler() {
    std::lock_guard<std::mutex> lock(handlerMutex());
    return handlerSlot();
}

void CriticalError::setHandler(rt::Dynamic handler) {
    std::lock_guard<std::mutex> lock(handlerMutex());
    // The old handler is released after the lock, when `handler` goes out of scope.
    std::swap(handlerSlot(), handler);
}

void CriticalError::raise(const rt::Dynamic& error) {
    const rt::Dynamic fn = handler();
    if (!fn.isNull()) {
        rt::call(fn, {error});
        return;
    }
    rethrowIfSame(error);
    rt::throwValue(error);
}

}  // namespace quonda::event
