#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "runtime/Dynamic.h"

namespace script {

// The evaluated arguments of one call: kept inline for the usual few, on the heap beyond.
class ArgList {
public:
    ArgList() = default;
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;
    ~ArgList() {
        for (size_t i = 0; i < inlineCount_; ++i) slot(i)->~Dynamic();
    }

    void reserve(size_t n) {
        if (n > kInline) heap_.reserve(n);
    }
    void push(rt::Dynamic v) {
        if (heap_.empty() && inlineCount_ < kInline) {
            new (slot(inlineCount_)) rt::Dynamic(std::move(v));
            ++inlineCount_;
            return;
        }
        if (heap_.empty()) {
            heap_.reserve(kInline * 2);
            for (size_t i = 0; i < inlineCount_; ++i) heap_.push_back(std::move(*slot(i)));
        }
        heap_.push_back(std::move(v));
    }
    rt::Args args() const noexcept {
        if (!heap_.empty()) return rt::Args(heap_.data(), heap_.size());
        return rt::Args(reinterpret_cast<const rt::Dynamic*>(storage_), inlineCount_);
    }

private:
    static constexpr size_t kInline = 6;
    rt::Dynamic* slot(size_t i) noexcept { return reinterpret_cast<rt::Dynamic*>(storage_) + i; }

    alignas(rt::Dynamic) unsigned char storage_[kInline * sizeof(rt::Dynamic)];
    size_t inlineCount_ = 0;
    std::vector<rt::Dynamic> heap_;
};

}  // namespace script
