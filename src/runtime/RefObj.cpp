#include "runtime/RefObj.h"

#include <mutex>
#include <utility>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/ScriptMemory.h"
#include "runtime/String.h"
#include "runtime/Values.h"

namespace rt {

namespace {

// Objects alive, counted per thread: one shared counter would cost an atomic operation at
// every object's creation and end. A slot is atomic only so that readers may sum it while its
// thread runs; it goes below zero when objects made elsewhere end on its thread.
struct LiveSlot {
    std::atomic<int64_t> count{0};
    LiveSlot* next = nullptr;
};

// Every running thread's slot, and what ended threads counted. The sum is exact whenever the
// threads that create or free objects have handed their work over to the reader.
struct LiveSlots {
    std::mutex mutex;
    LiveSlot* head = nullptr;
    std::atomic<int64_t> ended{0};
};

LiveSlots& liveSlots() {
    static LiveSlots* s = new LiveSlots();  // outlives every static object and thread
    return *s;
}

thread_local LiveSlot* t_liveSlot = nullptr;
thread_local bool t_liveSlotEnded = false;

// Folds its thread's slot into the ended threads' count when the thread ends.
struct LiveSlotOwner {
    LiveSlot slot;
    LiveSlotOwner() {
        LiveSlots& s = liveSlots();
        std::lock_guard lock(s.mutex);
        slot.next = s.head;
        s.head = &slot;
    }
    ~LiveSlotOwner() {
        LiveSlots& s = liveSlots();
        {
            std::lock_guard lock(s.mutex);
            LiveSlot** at = &s.head;
            while (*at != &slot) at = &(*at)->next;
            *at = slot.next;
            s.ended.fetch_add(slot.count.load(std::memory_order_relaxed), std::memory_order_relaxed);
        }
        // Objects that end later on this thread (its other thread-local and static objects)
        // count on the ended threads' total.
        t_liveSlot = nullptr;
        t_liveSlotEnded = true;
    }
};

// Only the slot's own thread writes it, so a plain load and store replace the atomic add.
void addToSlot(LiveSlot& slot, int64_t change) noexcept {
    slot.count.store(slot.count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}

[[gnu::noinline]] void countLiveSlow(int64_t change) noexcept {
    if (t_liveSlotEnded) {
        liveSlots().ended.fetch_add(change, std::memory_order_relaxed);
        return;
    }
    thread_local LiveSlotOwner owner;
    t_liveSlot = &owner.slot;
    addToSlot(owner.slot, change);
}

inline void countLive(int64_t change) noexcept {
    if (LiveSlot* slot = t_liveSlot) [[likely]]
        addToSlot(*slot, change);
    else
        countLiveSlow(change);
}

}  // namespace

RefObj::RefObj() noexcept {
    countLive(1);
}

RefObj::~RefObj() {
    if (gcFlags_.load(std::memory_order_relaxed) & kBuffered) Collector::unbuffer(this);
    countLive(-1);
}

void* RefObj::operator new(size_t size) {
    ScriptMemory::charge(size);
    try {
        return ::operator new(size);
    } catch (...) {
        ScriptMemory::credit(size);
        throw;
    }
}

void* RefObj::operator new(size_t size, std::align_val_t align) {
    ScriptMemory::charge(size);
    try {
        return ::operator new(size, align);
    } catch (...) {
        ScriptMemory::credit(size);
        throw;
    }
}

// Both deletes stay calls, as they are from every file but this one's unity unit. Inlined
// into a new-expression's clean-up there, they would show the compiler a global delete of a
// block that came from this class's new, which it takes for a mismatch; the pairs match
// (each new above takes its block from the global new that the delete below hands it to).
[[gnu::noinline]] void RefObj::operator delete(void* p, size_t size) noexcept {
    ScriptMemory::credit(size);
    ::operator delete(p);  // the unsized form: not every compiler declares the sized one by default
}

[[gnu::noinline]] void RefObj::operator delete(void* p, size_t size, std::align_val_t align) noexcept {
    ScriptMemory::credit(size);
    ::operator delete(p, align);
}

int64_t RefObj::liveCount() noexcept {
    LiveSlots& s = liveSlots();
    std::lock_guard lock(s.mutex);
    int64_t total = s.ended.load(std::memory_order_relaxed);
    for (const LiveSlot* slot = s.head; slot; slot = slot->next) total += slot->count.load(std::memory_order_relaxed);
    return total;
}

const ClassInfo* RefObj::classInfo() const {
    return nullptr;
}

void RefObj::traverse(Tracer&) {}

void RefObj::clearReferences() {}

String RefObj::scriptText() const {
    const ClassInfo* ci = classInfo();
    if (!ci) return String("Object");
    const MemberInfo* m = ci->findMember("toString");
    if (m && m->kind == MemberKind::Method) return toText(m->invoke(const_cast<RefObj*>(this), Args()));
    return String(ci->shortName());
}

void RefObj::destroy() const noexcept {
    // Freeing the head of a long chain would free the rest recursively and could run out of
    // stack; past a small depth, objects wait in a list that the outermost call empties.
    // The list is made only then: a thread-local vector would be reached through a check of
    // its start at every object's end.
    constexpr int kMaxDepth = 32;
    static thread_local constinit int depth = 0;
    static thread_local constinit std::vector<const RefObj*>* pending = nullptr;
    if (depth >= kMaxDepth) {
        if (!pending) pending = new std::vector<const RefObj*>();
        pending->push_back(this);
        return;
    }
    ++depth;
    delete this;
    if (depth == 1 && pending) {
        while (!pending->empty()) {
            const RefObj* next = pending->back();
            pending->pop_back();
            delete next;
        }
        delete std::exchange(pending, nullptr);
    }
    --depth;
}

void RefObj::suspect() const noexcept {
    Collector::buffer(this);
}

}  // namespace rt
