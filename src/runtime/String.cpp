#include "runtime/String.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/ScriptMemory.h"

namespace rt {

namespace {

// A buffer of size bytes, its bytes not yet written; charged to the script memory of the
// thread before the heap is asked.
detail::StringRep* allocate(size_t size) {
    if (size > UINT32_MAX - 64) throw std::bad_alloc();
    ScriptMemory::charge(ScriptMemory::stringBytes(size));
    void* mem = std::malloc(offsetof(detail::StringRep, data) + size + 1);
    if (!mem) {
        ScriptMemory::credit(ScriptMemory::stringBytes(size));
        throw std::bad_alloc();
    }
    auto* rep = static_cast<detail::StringRep*>(mem);
    new (&rep->refs) std::atomic<uint32_t>(1);
    rep->size = static_cast<uint32_t>(size);
    rep->data[size] = '\0';
    return rep;
}

detail::StringRep* allocate(std::string_view text) {
    detail::StringRep* rep = allocate(text.size());
    if (!text.empty()) std::memcpy(rep->data, text.data(), text.size());
    return rep;
}

}  // namespace

String::String(const char* text) {
    if (text) rep_ = allocate(text);
}

String::String(std::string_view text) : rep_(allocate(text)) {}

String& String::operator=(const String& other) noexcept {
    retainRep(other.rep_);
    release();
    rep_ = other.rep_;
    return *this;
}

String& String::operator=(String&& other) noexcept {
    if (this != &other) {
        release();
        rep_ = other.rep_;
        other.rep_ = nullptr;
    }
    return *this;
}

void String::releaseRep(detail::StringRep* rep) noexcept {
    if (rep && rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        ScriptMemory::credit(ScriptMemory::stringBytes(rep->size));
        rep->refs.~atomic();
        std::free(rep);
    }
}

String String::adopt(detail::StringRep* rep) noexcept {
    String s;
    s.rep_ = rep;
    return s;
}

bool operator==(const String& a, const String& b) noexcept {
    if (a.rep_ == b.rep_) return true;
    if (!a.rep_ || !b.rep_) return false;
    return a.view() == b.view();
}

bool operator<(const String& a, const String& b) noexcept {
    if (!a.rep_) return b.rep_ != nullptr;
    if (!b.rep_) return false;
    // Byte order as unsigned characters, so non-ASCII bytes sort after ASCII.
    std::string_view x = a.view(), y = b.view();
    size_t n = std::min(x.size(), y.size());
    int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
    return c < 0 || (c == 0 && x.size() < y.size());
}

size_t String::hash() const noexcept {
    if (!rep_) return 0x9e3779b9u;
    return std::hash<std::string_view>()(view());
}

String operator+(const String& a, const String& b) {
    // Written into its own buffer at once: a text made twice would need twice its memory
    // before the account could refuse it.
    if (a.size() + b.size() < a.size()) throw std::bad_alloc();
    detail::StringRep* rep = allocate(a.size() + b.size());
    if (!a.empty()) std::memcpy(rep->data, a.view().data(), a.size());
    if (!b.empty()) std::memcpy(rep->data + a.size(), b.view().data(), b.size());
    return String::adopt(rep);
}

}  // namespace rt
