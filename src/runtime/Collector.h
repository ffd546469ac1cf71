#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

class RefObj;
class Tracer;

// Reclaims cycles of unreachable objects by trial deletion. An object whose count drops
// without reaching zero becomes a candidate; collect() examines everything reachable from
// the candidates, subtracts the references found inside that graph, and frees the objects
// that no outside reference reaches. Runs on the main thread, never while worker jobs run.
//
// Freeing a cycle first clears the references its objects report (reflected fields and the
// mutable lvalues passed to the tracer in traverse), then lets the counts reach zero; so a
// destructor may find those references already null and must not rely on them.
class Collector {
public:
    // One full pass; returns the number of objects freed.
    static size_t collect();
    // Collects when at least `threshold` candidates have gathered.
    static size_t collectIfNeeded(size_t threshold = 10000);
    static size_t candidateCount();
    // Objects alive right now (for leak tests).
    static int64_t liveObjectCount();
    // Every reference obj holds: reflected fields that hold references, then traverse().
    static void traceReferences(RefObj* obj, Tracer& tracer);

private:
    friend class RefObj;
    static void buffer(const RefObj* obj) noexcept;
    static void unbuffer(const RefObj* obj) noexcept;
    static void clearReferences(RefObj* obj);
};

}  // namespace rt
