#include "runtime/RefObj.h"

#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/String.h"
#include "runtime/Values.h"

namespace rt {

namespace {
std::atomic<int64_t> g_live{0};
}

RefObj::RefObj() noexcept {
    g_live.fetch_add(1, std::memory_order_relaxed);
}

RefObj::~RefObj() {
    if (gcFlags_.load(std::memory_order_relaxed) & kBuffered) Collector::unbuffer(this);
    g_live.fetch_sub(1, std::memory_order_relaxed);
}

int64_t RefObj::liveCount() noexcept {
    return g_live.load(std::memory_order_relaxed);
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
    constexpr int kMaxDepth = 32;
    static thread_local int depth = 0;
    static thread_local std::vector<const RefObj*> pending;
    if (depth >= kMaxDepth) {
        pending.push_back(this);
        return;
    }
    ++depth;
    delete this;
    if (depth == 1) {
        while (!pending.empty()) {
            const RefObj* next = pending.back();
            pending.pop_back();
            delete next;
        }
    }
    --depth;
}

void RefObj::suspect() const noexcept {
    Collector::buffer(this);
}

}  // namespace rt
