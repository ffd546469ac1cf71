#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

// Starts jobs on worker threads so that an error escaping a job reaches the application's
// critical-error handling instead of being lost, and reads the messages other threads send
// to the calling thread. A holder of statics: no instances.
class Thread : public rt::RefObj {
    RT_CLASS(Thread)
public:
    // Starts a thread, without an event loop, that runs fn() inside a guard catching every
    // error; returns the thread's handle (a platform.Thread, to send it messages) at once.
    // An error that leaves fn goes to the main thread, which hands it to
    // Application.throwCriticalError when it next pumps its queue: the installed hook runs
    // there, and with no hook the error is raised on the main thread, never on the worker.
    static rt::Dynamic create(const rt::Dynamic& fn);
    // Calls fn() on the calling thread; an error it raises (a null fn included) goes to
    // Application.throwCriticalError on this same thread, which calls the hook and returns,
    // or raises the error again when no hook is set.
    static void wrap(const rt::Dynamic& fn);
    // The next value of the calling thread's queue; with block false, null at once when
    // the queue is empty.
    static rt::Dynamic readMessage(bool block = true);

private:
    Thread() = default;
};

}  // namespace quonda::common
