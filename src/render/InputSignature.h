#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {
class Image;
}

namespace render {

// A 64-bit digest of what a pass reads, compared frame to frame: a pass whose inputs give
// the digest it was last made from may keep its result. Everything the pass reads goes in,
// the texels of an image as its identity and revision, so that no change is left out by a
// list of events to watch.
class InputSignature {
public:
    // Off, every pass that keeps results makes them again each frame (a debug switch: the
    // tests draw the same frame both ways and compare).
    static bool reuse;

    InputSignature& add(double v);
    InputSignature& add(int64_t v);
    InputSignature& add(bool v) { return add(int64_t(v)); }
    InputSignature& add(int32_t v) { return add(int64_t(v)); }
    InputSignature& add(std::span<const float> values);
    // An image by identity and revision; a render target (drawn on the GPU, with no
    // revision to follow) makes the digest new each time.
    InputSignature& add(const platform::Image* image);

    uint64_t value() const { return hash_; }

private:
    void mix(const void* bytes, size_t count);

    uint64_t hash_ = 14695981039346656037ull;
    static uint64_t unique_;
};

}  // namespace render
