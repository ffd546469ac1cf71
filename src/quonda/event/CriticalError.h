#pragma once

#include "runtime/Dynamic.h"

namespace quonda::event {

// Where errors go that nothing else can handle: a listener's error inside a dispatch, a
// worker thread's, a load callback's. The handler is a function value taking the error,
// null until the developer console installs its reporter; scripts see it as the
// application's static "criticalError". It sits this low so that every layer can raise a
// critical error without knowing the application.
class CriticalError {
public:
    CriticalError() = delete;

    // Reached through these two so that workers may raise critical errors while the main
    // thread replaces the handler.
    static rt::Dynamic handler();
    static void setHandler(rt::Dynamic handler);

    // Hands the error to the handler when one is set, else throws it on to the caller.
    // Called from inside a handler of the same error, the original exception (with its
    // recorded call stack) is what goes on.
    static void raise(const rt::Dynamic& error);
};

}  // namespace quonda::event
