#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace rt {

class ClassInfo;
class String;
class Tracer;
class Collector;
struct CollectorAccess;
class BuiltinTable;

// What kind of script value an object is.
enum class ValueKind : uint8_t { Instance, Array, Map, Anon, Enum, Class, Function };

// Root of every object that scripts can hold. Reference counted (atomically, since worker
// threads may drop references); cycles are reclaimed by the Collector. Create instances only
// with rt::make<T>().
class RefObj {
public:
    RefObj() noexcept;
    virtual ~RefObj();
    RefObj(const RefObj&) = delete;
    RefObj& operator=(const RefObj&) = delete;

    // Each object is charged to the script memory of the thread that makes it, by its own
    // size (ScriptMemory); what it holds is charged where that grows.
    static void* operator new(size_t size);
    static void* operator new(size_t size, std::align_val_t align);
    static void operator delete(void* p, size_t size) noexcept;
    static void operator delete(void* p, size_t size, std::align_val_t align) noexcept;

    // The registered class of this object, or null for objects scripts see as built-ins.
    virtual const ClassInfo* classInfo() const;

    // Reports references that are not reflected fields (native containers). An override
    // calls the tracer for each reference it holds and then its parent's traverse.
    virtual void traverse(Tracer& tracer);

    // Drops the references that traverse reports, so the collector can break a cycle of
    // unreachable objects. Optional: a cycle it cannot break is leaked, never freed early.
    virtual void clearReferences();

    // The text form scripts see (toText): a class instance answers its toString method,
    // else its short class name; built-in kinds override.
    virtual String scriptText() const;

    // Built-in kinds (arrays, maps, anonymous objects...) answer here; Instance covers class
    // instances and unregistered objects.
    virtual ValueKind valueKind() const { return ValueKind::Instance; }
    // Members of built-in kinds that scripts reach by name (length, push, get...).
    virtual const BuiltinTable* builtins() const { return nullptr; }

    void retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() const noexcept {
        // Enter the candidate list while our reference still keeps the object alive; a
        // count of 1 means we are the last holder and the object is about to go.
        if (refs_.load(std::memory_order_relaxed) != 1 &&
            !(gcFlags_.load(std::memory_order_relaxed) & kBuffered) && !(gcMarks_ & kGarbage))
            suspect();
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy();
    }
    uint32_t refCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

    // Objects alive right now (for leak tests).
    static int64_t liveCount() noexcept;

private:
    friend class Collector;
    friend struct CollectorAccess;

    static constexpr uint8_t kBuffered = 1;  // in the candidate list (gcFlags_)
    // The running collection's marks (gcMarks_).
    static constexpr uint8_t kInGraph = 1;  // seen
    static constexpr uint8_t kLive = 2;     // reachable from outside the examined graph
    static constexpr uint8_t kGarbage = 4;  // being freed: losing a reference makes it no candidate

    void destroy() const noexcept;
    void suspect() const noexcept;
    // Starts at 1 so that a constructor which hands out and drops "this" does not free itself;
    // rt::make hands that reference to its caller.
    mutable std::atomic<uint32_t> refs_{1};
    // Changed only under the collector's candidate lock, so a plain store of the new flags
    // serves there; atomic because release() reads it without the lock.
    mutable std::atomic<uint8_t> gcFlags_{0};
    // Written by the collection alone, which runs while no other thread drops references, so
    // its marks need no atomic operations (they sit in the padding after gcFlags_).
    mutable uint8_t gcMarks_ = 0;
    mutable int32_t gcRefs_ = 0;
    mutable const RefObj* gcPrev_ = nullptr;
    mutable const RefObj* gcNext_ = nullptr;
};

namespace detail {
// The registered class of T; set by rt::registerClass<T>().
template <class T>
inline const ClassInfo* classInfoOf = nullptr;
// Whether cls is a strict ancestor of the registered class from.
bool inheritsFrom(const ClassInfo* from, const ClassInfo* cls) noexcept;
}  // namespace detail

// The object as T, or null when it is no T. A registered class is told by its class record
// (its own, then its registered parents, which are C++ bases of it): the language's cast
// compares type names across deep hierarchies and costs far more on the paths that ask
// every frame. Other types, and classes whose chain does not name T, take the language's cast.
template <class T>
T* objectCast(RefObj* o) noexcept {
    if (!o) return nullptr;
    // A built-in kind that names itself the root of its value kind (functions) is told by
    // that kind alone, which every call through a function value asks.
    if constexpr (requires { typename T::KindRoot; }) {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, typename T::KindRoot>)
            return o->valueKind() == T::kKindRoot ? static_cast<T*>(o) : nullptr;
    }
    if constexpr (requires { static_cast<T*>(o); }) {
        if (const ClassInfo* want = detail::classInfoOf<T>) {
            const ClassInfo* own = o->classInfo();
            if (own == want || (own && detail::inheritsFrom(own, want))) return static_cast<T*>(o);
        }
    }
    return dynamic_cast<T*>(o);
}

}  // namespace rt
