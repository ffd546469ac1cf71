#include "quonda/common/Thread.h"

#include <exception>
#include <utility>

#include "platform/MainThread.h"
#include "platform/Thread.h"
#include "quonda/event/CriticalError.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

namespace {

// The body of every thread made by create: nothing leaves it.
void runGuarded(const rt::Dynamic& fn) noexcept {
    try {
        try {
            rt::call(fn, {});
        } catch (...) {
            rt::Dynamic error = rt::currentErrorValue();
            platform::MainThread::post([error] { event::CriticalError::raise(error); });
        }
    } catch (...) {
        // Only running out of memory while queueing the report gets here; the thread
        // ends quietly rather than taking the process down.
    }
}

}  // namespace

rt::Dynamic Thread::create(const rt::Dynamic& fn) {
    return rt::Dynamic(platform::Thread::create([fn]() { runGuarded(fn); }));
}

void Thread::wrap(const rt::Dynamic& fn) {
    try {
        rt::call(fn, {});
    } catch (...) {
        event::CriticalError::raise(rt::currentErrorValue());
    }
}

rt::Dynamic Thread::readMessage(bool block) {
    return platform::Thread::readMessage(block);
}

void Thread::reflect(rt::ClassBuilder<Thread>& c) {
    c.name("com.brellwick.quonda.common.Thread")
        .noCtor()
        .staticMethod("wrap", &Thread::wrap)
        .staticMethod("create", &Thread::create)
        .staticMethod("readMessage", &Thread::readMessage, {rt::Dynamic(true)});
}

}  // namespace quonda::common
