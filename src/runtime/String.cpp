#include "runtime/String.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace rt {

namespace {

detail::StringRep* allocate(std::string_view text) {
    if (text.size() > UINT32_MAX - 64) throw std::bad_alloc();
    void* mem = std::malloc(offsetof(detail::StringRep, data) + text.size() + 1);
    if (!mem) throw std::bad_alloc();
    auto* rep = static_cast<detail::StringRep*>(mem);
    new (&rep->refs) std::atomic<uint32_t>(1);
    rep->size = static_cast<uint32_t>(text.size());
    if (!text.empty()) std::memcpy(rep->data, text.data(), text.size());
    rep->data[text.size()] = '\0';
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
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a.view());
    s.append(b.view());
    return String(s);
}

}  // namespace rt
