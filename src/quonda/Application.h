#pragma once

#include "quonda/event/EventDispatcher.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda {

// The application frame. For now it holds the one application object, on which the frame
// dispatches "enterFrame", and the routine that receives errors raised where nothing else
// can handle them, such as inside an event dispatch.
class Application : public event::EventDispatcher {
    RT_CLASS(Application)
public:
    // Becomes the application object ("instance") when none is set yet.
    Application();

    // The static "instance": the one application object, or null before it is made.
    static rt::Ref<Application> getInstance();
    static void setInstance(rt::Ref<Application> app);

    // The static "criticalError": a function value taking the error, null until the
    // developer console installs its reporter. Reached through these two so that workers
    // may raise critical errors while the main thread replaces the handler.
    static rt::Dynamic getCriticalError();
    static void setCriticalError(rt::Dynamic handler);

    // Hands the error to the critical-error handler when one is set, else throws it on to
    // the caller. Called from inside a handler of the same error, the original exception
    // (with its recorded call stack) is what goes on.
    static void throwCriticalError(const rt::Dynamic& error);
};

}  // namespace quonda
