#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace rt {
class ArrayObj;
}

namespace quonda::eventscript {
class IXml;
}

namespace quonda::display {
class ColorTransform;
class Transform;
}  // namespace quonda::display

namespace quonda::tile {

class Frame;
class Tile;
class TileBuilder;

// A named sequence of frames played on any tile whose cells it addresses. cdf holds the
// running sums of the frame lengths: entry i is the time at which frame i ends.
class TileAnimation : public rt::RefObj {
    RT_CLASS(TileAnimation)
public:
    ~TileAnimation() override;
    rt::String id;
    rt::Ref<rt::ArrayObj> frames;
    rt::Ref<rt::ArrayObj> cdf;
    // Animation time per frame-event unit ("fps" / 60), or 0 to use the player's rate.
    double deltaFrame = 0;
    rt::Ref<display::ColorTransform> color;
    rt::Ref<display::Transform> transform;
    rt::Ref<eventscript::IXml> xml;

    // Bound against hostile data: the most frames one animation element makes.
    static constexpr int32_t MAX_FRAMES = 1 << 16;

    TileAnimation(rt::String id, rt::Ref<eventscript::IXml> xml);

    // Id -> TileAnimation; null until the first one and after reset.
    static rt::Dynamic& anims;

    static rt::Ref<TileAnimation> get(const rt::String& id);
    // The same lookup without the report (a caller that has its own fallback).
    static rt::Ref<TileAnimation> find(const rt::String& id);
    static bool exists(const rt::String& id);
    static void reset();
    // Stores a new animation under the id, or with "equals" the animation of that other id;
    // a repeated id is reported.
    static void setAnimation(const rt::String& id, const rt::Ref<eventscript::IXml>& xml);

    void addFrames(const rt::Ref<platform::Xml>& element);
    int32_t getFrameCount() const;
    double getMaxTime() const;
    int32_t getFrameAtTime(double t) const;
    rt::Ref<Frame> getFrame(int32_t index) const;
    rt::Dynamic createDisplay(const rt::Dynamic& tile, int32_t index, const rt::Dynamic& getTileDisplay,
                              int32_t column = 0, int32_t row = 0);
    void addDisplay(int32_t unused, Tile* tile, int32_t index, TileBuilder* builder, double x, double y,
                    int32_t column = 0, int32_t row = 0, const rt::Dynamic& cellX = {}, const rt::Dynamic& cellY = {},
                    int32_t pass = 0);

    // Frame index for time t over a table of running sums (the last index from its end on).
    static int32_t frameAt(const rt::ArrayObj* cdf, double t);

private:
    void append(int32_t x, int32_t y, bool visible, double offsetX, double offsetY, double length);
    // True when no further frame fits; the first refused frame is reported, once.
    bool full();

    bool capped_ = false;
};

}  // namespace quonda::tile
