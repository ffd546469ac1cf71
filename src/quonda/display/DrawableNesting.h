#pragma once

#include <cstdint>

namespace quonda::display {

// Counts how deep drawables that wrap other drawables are nested while one of their calls
// runs. A wrapper put inside itself by name would otherwise recurse until the stack runs
// out; past kMaxDepth the call fails with a script error instead.
class DrawableNesting {
public:
    static constexpr int32_t kMaxDepth = 200;

    DrawableNesting();
    ~DrawableNesting() { --depth_; }
    DrawableNesting(const DrawableNesting&) = delete;
    DrawableNesting& operator=(const DrawableNesting&) = delete;

    // 1 inside the outermost wrapper's call, 2 in a wrapper below it, ...
    static int32_t depth() { return depth_; }

private:
    // Drawing runs on the main thread only.
    static inline int32_t depth_ = 0;
};

}  // namespace quonda::display
