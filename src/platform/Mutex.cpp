/*
 * Pairs a std::mutex with the id of the thread that holds it, so that a repeated lock or a foreign
 * unlock is caught before it reaches the mutex. The id is stored only while the mutex is held, so
 * a thread finds its own id there only if it holds the lock.
 */
#include "platform/Mutex.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace platform {

void Mutex::lock() {
    if (owner_.load() == std::this_thread::get_id()) rt::throwError("Mutex already held by this thread");
    mutex_.lock();
    owner_.store(std::this_thread::get_id());
}

bool Mutex::tryLock() {
    if (owner_.load() == std::this_thread::get_id()) return false;
    if (!mutex_.try_lock()) return false;
    owner_.store(std::this_thread::get_id());
    return true;
}

void Mutex::unlock() {
    if (owner_.load() != std::this_thread::get_id()) rt::throwError("Mutex not held by this thread");
    // Cleared before the unlock: afterwards another thread may have stored its id, which this
    // would wipe out.
    owner_.store(std::thread::id());
    mutex_.unlock();
}

void Mutex::reflect(rt::ClassBuilder<Mutex>& c) {
    c.name("platform.Mutex")
        .ctor<>()
        .method("acquire", &Mutex::lock)
        .method("tryAcquire", &Mutex::tryLock)
        .method("release", &Mutex::unlock);
}

}  // namespace platform
