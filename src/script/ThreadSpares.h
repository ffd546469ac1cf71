#pragma once

namespace script {

// What a thread keeps of ended objects for the next ones it makes (Store: storage blocks,
// emptied lists). Made on the thread's first use and reached through a plain thread-local
// pointer: a thread-local object with a destructor would be reached through a check of its
// start on every use, and the hot paths that make and end objects use it every time.
template <class Store>
class ThreadSpares {
public:
    // The calling thread's store, or null once it has ended: objects that end later (the
    // thread's other thread-local and static objects) let their own storage go.
    [[gnu::always_inline]] static Store* get() noexcept {
        if (Store* s = t_store) [[likely]]
            return s;
        return start();
    }

private:
    struct Owner {
        Store store;
        // Runs before the store's own end, so that what that end lets go finds no store.
        ~Owner() {
            t_store = nullptr;
            t_ended = true;
        }
    };

    [[gnu::noinline]] static Store* start() noexcept {
        if (t_ended) return nullptr;
        thread_local Owner owner;
        t_store = &owner.store;
        return t_store;
    }

    static inline thread_local constinit Store* t_store = nullptr;
    static inline thread_local constinit bool t_ended = false;
};

}  // namespace script
