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

// Any thread may read the application object; the lock keeps its replacement safe.
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

rt::Ref<Application>& instanceSlot() {
    static rt::Ref<Application> app;
    return app;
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

Application::Application() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!instanceSlot()) instanceSlot() = rt::Ref<Application>(this);
}

rt::Ref<Application> Application::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    return instanceSlot();
}

void Application::setInstance(rt::Ref<Application> app) {
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        std::swap(instanceSlot(), app);
    }
    // The old application is released here, outside the lock.
}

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
        .parent<event::EventDispatcher>()
        .staticProperty("instance", &Application::getInstance, &Application::setInstance)
        .staticProperty("criticalError", &Application::getCriticalError, &Application::setCriticalError)
        .staticMethod("throwCriticalError", &Application::throwCriticalError);
}

}  // namespace quonda
