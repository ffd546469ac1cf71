#pragma once

#include <cstddef>

namespace quonda::app {

// When a running program reclaims cycles: on the main thread between two frames, once enough
// candidates have gathered or after a data load or reload, and never while loader threads
// work on a load.
class FrameCollection {
public:
    FrameCollection() = delete;

    // Candidates that make a frame's end collect.
    static constexpr size_t kCandidates = 10000;

    // A data load or reload has ended: the next frame's end collects whatever the candidates.
    static void afterLoad();
    // At the end of a frame, on the main thread. Returns the number of objects freed.
    static size_t betweenFrames();
};

}  // namespace quonda::app
