#include "quonda/Application.h"

#include <exception>
#include <mutex>

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda {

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

rt::Dynamic Application::getCriticalError() {
    std::lock_guard<std::mutex> lock(handlerMutex());
    return handlerSlot();
}

void Application::setCriticalError(rt::Dynamic handler) {
    std::lock_guard<std::mutex> lock(handlerMutex());
    // The old handler is released after the lock, when `handler` goes out of scope.
    std::swap(handlerSlot(), handler);
}

void Application::throwCriticalError(const rt::Dynamic& error) {
    const rt::Dynamic handler = getCriticalError();
    if (!handler.isNull()) {
        rt::call(handler, {error});
        return;
    }
    rethrowIfSame(error);
    rt::throwValue(error);
}

void Application::reflect(rt::ClassBuilder<Application>& c) {
    c.name("com.brellwick.quonda.Application")
        .staticProperty("criticalError", &Application::getCriticalError, &Application::setCriticalError)
        .staticMethod("throwCriticalError", &Application::throwCriticalError);
}

}  // namespace quonda
