#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

namespace detail {
// Shared immutable byte buffer; always followed by a NUL so C conversions can read it.
struct StringRep {
    std::atomic<uint32_t> refs;
    uint32_t size;
    char data[];  // size bytes, then a NUL
};
}  // namespace detail

// Nullable immutable UTF-8 byte string with a shared buffer. Lengths and indices are bytes.
class String {
public:
    String() noexcept = default;
    String(const char* text);
    String(std::string_view text);
    String(const std::string& text) : String(std::string_view(text)) {}
    String(const char* data, size_t size) : String(std::string_view(data, size)) {}
    String(const String& other) noexcept : rep_(other.rep_) { retain(); }
    String(String&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
    ~String() { release(); }

    String& operator=(const String& other) noexcept;
    String& operator=(String&& other) noexcept;

    bool isNull() const noexcept { return rep_ == nullptr; }
    bool empty() const noexcept { return size() == 0; }
    size_t size() const noexcept { return rep_ ? rep_->size : 0; }
    std::string_view view() const noexcept {
        return rep_ ? std::string_view(rep_->data, rep_->size) : std::string_view();
    }
    std::string str() const { return std::string(view()); }
    // NUL-terminated bytes ("" for null).
    const char* c_str() const noexcept { return rep_ ? rep_->data : ""; }
    unsigned char byteAt(size_t i) const noexcept { return static_cast<unsigned char>(rep_->data[i]); }

    friend bool operator==(const String& a, const String& b) noexcept;
    friend bool operator<(const String& a, const String& b) noexcept;
    friend bool operator!=(const String& a, const String& b) noexcept { return !(a == b); }

    size_t hash() const noexcept;

    // Internal: raw buffer hand-off for Dynamic, which stores the buffer pointer itself.
    detail::StringRep* rep() const noexcept { return rep_; }
    static String adopt(detail::StringRep* rep) noexcept;
    static void retainRep(detail::StringRep* rep) noexcept {
        if (rep) rep->refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void releaseRep(detail::StringRep* rep) noexcept;

private:
    void retain() noexcept { retainRep(rep_); }
    void release() noexcept { releaseRep(rep_); }
    detail::StringRep* rep_ = nullptr;
};

String operator+(const String& a, const String& b);

}  // namespace rt

template <>
struct std::hash<rt::String> {
    size_t operator()(const rt::String& s) const noexcept { return s.hash(); }
};
