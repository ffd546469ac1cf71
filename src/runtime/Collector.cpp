#include "runtime/Collector.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/RefObj.h"
#include "runtime/Tracer.h"

namespace rt {

namespace {

// A lock held for a few pointer writes only. Nearly every use is uncontended (the main
// thread drops most references), where one atomic exchange is far cheaper than a mutex.
class CandidateLock {
public:
    void lock() noexcept {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

// Candidates form an intrusive list so that an object that dies can leave it in O(1). The
// lock makes gathering safe when a worker thread drops a reference.
struct Candidates {
    CandidateLock mutex;
    const RefObj* head = nullptr;
    size_t count = 0;
};

// Made before any code runs and never destroyed (nothing to destroy), so it outlives every
// static object, and is reached without a check of its start.
constinit Candidates g_candidates;

Candidates& candidates() {
    return g_candidates;
}

}  // namespace

void Collector::buffer(const RefObj* o) noexcept {
    Candidates& c = candidates();
    std::lock_guard lock(c.mutex);
    if (o->gcFlags_.load(std::memory_order_relaxed) & RefObj::kBuffered) return;
    o->gcPrev_ = nullptr;
    o->gcNext_ = c.head;
    if (c.head) c.head->gcPrev_ = o;
    c.head = o;
    ++c.count;
    o->gcFlags_.store(static_cast<uint8_t>(o->gcFlags_.load(std::memory_order_relaxed) | RefObj::kBuffered),
                     std::memory_order_relaxed);
}

void Collector::unbuffer(const RefObj* o) noexcept {
    Candidates& c = candidates();
    std::lock_guard lock(c.mutex);
    if (!(o->gcFlags_.load(std::memory_order_relaxed) & RefObj::kBuffered)) return;
    if (o->gcPrev_)
        o->gcPrev_->gcNext_ = o->gcNext_;
    else
        c.head = o->gcNext_;
    if (o->gcNext_) o->gcNext_->gcPrev_ = o->gcPrev_;
    o->gcPrev_ = o->gcNext_ = nullptr;
    --c.count;
    o->gcFlags_.store(static_cast<uint8_t>(o->gcFlags_.load(std::memory_order_relaxed) & ~RefObj::kBuffered),
                     std::memory_order_relaxed);
}

size_t Collector::candidateCount() {
    Candidates& c = candidates();
    std::lock_guard lock(c.mutex);
    return c.count;
}

int64_t Collector::liveObjectCount() {
    return RefObj::liveCount();
}

size_t Collector::collectIfNeeded(size_t threshold) {
    return candidateCount() >= threshold ? collect() : 0;
}

void Collector::traceReferences(RefObj* obj, Tracer& tracer) {
    if (const ClassInfo* ci = obj->classInfo())
        for (const MemberInfo* m : ci->referenceFields()) m->trace(obj, tracer);
    obj->traverse(tracer);
}

namespace {

// Nulls every reference an object reports as a mutable lvalue.
class ClearTracer final : public Tracer {
public:
    ClearTracer() : Tracer(true) {}

protected:
    void visit(RefObj*) override {}
};

}  // namespace

void Collector::clearReferences(RefObj* obj) {
    ClearTracer clear;
    traceReferences(obj, clear);
    obj->clearReferences();
}

namespace {

// Adds every newly seen object to the graph with its count, and takes one off the count of
// each object referenced from inside the graph.
class CountTracer final : public Tracer {
public:
    explicit CountTracer(std::vector<RefObj*>& nodes) : nodes_(nodes) {}
    void enter(RefObj* o);

protected:
    void visit(RefObj* o) override;

private:
    std::vector<RefObj*>& nodes_;
};

// Marks everything reachable from an object that outside references hold.
class LiveTracer final : public Tracer {
public:
    explicit LiveTracer(std::vector<RefObj*>& stack) : stack_(stack) {}

protected:
    void visit(RefObj* o) override;

private:
    std::vector<RefObj*>& stack_;
};

}  // namespace

struct CollectorAccess {
    static constexpr uint8_t kInGraph = RefObj::kInGraph;
    static constexpr uint8_t kLive = RefObj::kLive;
    static constexpr uint8_t kGarbage = RefObj::kGarbage;
    static bool tryRetain(const RefObj* o) noexcept {
        uint32_t c = o->refs_.load(std::memory_order_relaxed);
        while (c != 0)
            if (o->refs_.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) return true;
        return false;
    }
    static uint8_t marks(const RefObj* o) noexcept { return o->gcMarks_; }
    static void mark(const RefObj* o, uint8_t m) noexcept { o->gcMarks_ |= m; }
    static void unmark(const RefObj* o, uint8_t m) noexcept { o->gcMarks_ &= static_cast<uint8_t>(~m); }
    static void clearBuffered(const RefObj* o) noexcept {
        o->gcFlags_.store(static_cast<uint8_t>(o->gcFlags_.load(std::memory_order_relaxed) & ~RefObj::kBuffered),
                     std::memory_order_relaxed);
    }
    static int32_t& gcRefs(const RefObj* o) noexcept { return o->gcRefs_; }
    static uint32_t refs(const RefObj* o) noexcept { return o->refs_.load(std::memory_order_acquire); }
    // Drops the collector's own hold without making the object a candidate again: it has
    // just been examined.
    static void releaseQuietly(const RefObj* o) noexcept {
        if (o->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) o->destroy();
    }
};

namespace {

using A = CollectorAccess;

void CountTracer::enter(RefObj* o) {
    if (A::marks(o) & A::kInGraph) return;
    A::mark(o, A::kInGraph);
    A::gcRefs(o) = static_cast<int32_t>(A::refs(o));
    nodes_.push_back(o);
}

void CountTracer::visit(RefObj* o) {
    enter(o);
    --A::gcRefs(o);
}

void LiveTracer::visit(RefObj* o) {
    const uint8_t m = A::marks(o);
    if (!(m & A::kInGraph) || (m & A::kLive)) return;
    A::mark(o, A::kLive);
    stack_.push_back(o);
}

}  // namespace

size_t Collector::collect() {
    // 1. Take the candidates, holding each so none dies while the graph is examined.
    std::vector<RefObj*> roots;
    {
        Candidates& c = candidates();
        std::lock_guard lock(c.mutex);
        roots.reserve(c.count);
        const RefObj* next = nullptr;
        for (const RefObj* p = c.head; p; p = next) {
            next = p->gcNext_;
            if (!A::tryRetain(p)) continue;
            if (p->gcPrev_)
                p->gcPrev_->gcNext_ = p->gcNext_;
            else
                c.head = p->gcNext_;
            if (p->gcNext_) p->gcNext_->gcPrev_ = p->gcPrev_;
            p->gcPrev_ = p->gcNext_ = nullptr;
            --c.count;
            A::clearBuffered(p);
            roots.push_back(const_cast<RefObj*>(p));
        }
    }
    if (roots.empty()) return 0;
    int64_t liveBefore = liveObjectCount();

    // 2. Everything reachable from the candidates, with the references from inside the graph
    //    subtracted from each count (our own hold on the roots too).
    std::vector<RefObj*> nodes;
    nodes.reserve(roots.size());
    CountTracer counter(nodes);
    for (RefObj* r : roots) {
        counter.enter(r);
        --A::gcRefs(r);
    }
    for (size_t i = 0; i < nodes.size(); ++i) traceReferences(nodes[i], counter);

    // 3. A count left above zero means a reference from outside the graph: that object and
    //    all it reaches stay.
    std::vector<RefObj*> stack;
    LiveTracer live(stack);
    for (RefObj* n : nodes) {
        if (A::gcRefs(n) > 0 && !(A::marks(n) & A::kLive)) {
            A::mark(n, A::kLive);
            stack.push_back(n);
            while (!stack.empty()) {
                RefObj* p = stack.back();
                stack.pop_back();
                traceReferences(p, live);
            }
        }
    }

    // 4. The rest is garbage. Hold it, then break its references; releasing our holds frees it
    //    through the ordinary counts, so no object is freed while another still points at it.
    //    Garbage that loses a reference while the cycles are broken does not become a
    //    candidate: it is about to go.
    std::vector<RefObj*> garbage;
    garbage.reserve(nodes.size());
    for (RefObj* n : nodes)
        if (!(A::marks(n) & A::kLive)) {
            n->retain();
            A::mark(n, A::kGarbage);
            garbage.push_back(n);
        }
    for (RefObj* n : nodes) A::unmark(n, A::kInGraph | A::kLive);
    nodes.clear();
    for (RefObj* g : garbage) clearReferences(g);
    for (RefObj* g : garbage) {
        A::unmark(g, A::kGarbage);
        A::releaseQuietly(g);
    }
    for (RefObj* r : roots) A::releaseQuietly(r);
    int64_t freed = liveBefore - liveObjectCount();
    return freed > 0 ? static_cast<size_t>(freed) : 0;
}

}  // namespace rt
