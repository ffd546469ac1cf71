#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "runtime/Dynamic.h"

namespace script {

// The evaluated arguments of one call: kept inline for the usual few, on the heap beyond.
// The heap list exists only once needed, so that a call of few arguments neither builds
// nor destroys one.
class ArgList {
public:
    ArgList() = default;
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;
    ~ArgList() {
        for (size_t i = 0; i < inlineCount_; ++i) slot(i)->~Dynamic();
    }

    void reserve(size_t n) {
        if (n > kInline) spill().reserve(n);
    }
    void push(rt::Dynamic v) {
        if (!heap_ && inlineCount_ < kInline) {
            new (slot(inlineCount_)) rt::Dynamic(std::move(v));
            ++inlineCount_;
            return;
        }
        spill().push_back(std::move(v));
    }
    rt::Args args() const noexcept {
        if (heap_) return rt::Args(heap_->data(), heap_->size());
        return rt::Args(reinterpret_cast<const rt::Dynamic*>(storage_), inlineCount_);
    }

private:
    static constexpr size_t kInline = 6;
    rt::Dynamic* slot(size_t i) noexcept { return reinterpret_cast<rt::Dynamic*>(storage_) + i; }
    // The heap list, made on first use with the values held inline so far.
    std::vector<rt::Dynamic>& spill() {
        if (!heap_) {
            heap_ = std::make_unique<std::vector<rt::Dynamic>>();
            heap_->reserve(kInline * 2);
            for (size_t i = 0; i < inlineCount_; ++i) {
                heap_->push_back(std::move(*slot(i)));
                slot(i)->~Dynamic();
            }
            inlineCount_ = 0;
        }
        return *heap_;
    }

    alignas(rt::Dynamic) unsigned char storage_[kInline * sizeof(rt::Dynamic)];
    size_t inlineCount_ = 0;
    std::unique_ptr<std::vector<rt::Dynamic>> heap_;
};

}  // namespace script
