#pragma once

namespace render {

// Whether render targets are stored upside down, as the lighting passes ask it. The
// platform answers; tests of the other orientation pin an answer of their own.
class RenderTargetFlip {
public:
    static bool invertedY();
    // 1 or 0 pins the answer, -1 returns it to the platform's.
    static void pin(int state);

private:
    static int pinned_;
};

}  // namespace render
