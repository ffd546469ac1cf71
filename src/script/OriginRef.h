#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace script {

// The origin name of expression nodes (a file path, "script"), shared by every node of one
// parse: one word per node, with a count of the nodes that hold it. Two references are equal
// when they are the same record, as for shared pointers.
class OriginRef {
public:
    OriginRef() noexcept = default;
    OriginRef(std::nullptr_t) noexcept {}
    OriginRef(const OriginRef& o) noexcept : rec_(o.rec_) { retain(); }
    OriginRef(OriginRef&& o) noexcept : rec_(o.rec_) { o.rec_ = nullptr; }
    OriginRef& operator=(const OriginRef& o) noexcept;
    OriginRef& operator=(OriginRef&& o) noexcept;
    ~OriginRef() { release(); }

    static OriginRef make(std::string text);

    explicit operator bool() const noexcept { return rec_ != nullptr; }
    const std::string& operator*() const noexcept { return rec_->text; }
    const std::string* operator->() const noexcept { return &rec_->text; }
    bool operator==(const OriginRef& o) const noexcept { return rec_ == o.rec_; }

private:
    struct Rec {
        std::atomic<uint32_t> refs{1};
        std::string text;
    };
    void retain() const noexcept {
        if (rec_) rec_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept;

    Rec* rec_ = nullptr;
};

}  // namespace script
