#pragma once

#include <cstdint>

#include "quonda/display/AnimatedDisplayable.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class ArrayObj;
}

namespace quonda::renderer {
class ColorMatrix;
class Matrix2D;
}

namespace quonda::tile {
class Frame;
class Tile;
class TileAnimation;
}  // namespace quonda::tile

namespace quonda::tile::render {

// Plays a tile animation on one tile. Keeps one drawable of the tile per frame (shared
// with every other user of the tile at those offsets, so its own reference count is passed
// on to them) and a clock in frame-event units that wraps at the animation's length.
// It counts its users as the managed drawables do; it is not one of them, since a drawable
// may be only once a Displayable and the animated role is one already.
class TileAnimationRenderer : public rt::RefObj, public display::AnimatedDisplayable {
    RT_CLASS(TileAnimationRenderer)
public:
    // Users counted; never negative after an operation of this class.
    int32_t refCount = 0;
    ~TileAnimationRenderer() override;
    int32_t current = 0;
    double frame = 0;
    double deltaFrame = 1;
    double _deltaFrame = 1;
    rt::Dynamic onComplete;
    rt::Ref<Tile> tile;
    double offsetX = 0;
    double offsetY = 0;
    rt::String animation;
    rt::Ref<TileAnimation> anim;
    rt::Ref<rt::ArrayObj> frames;
    rt::Dynamic getTileDisplay;

    // Scratch objects of every render: drawing is single-threaded.
    static rt::Ref<renderer::Matrix2D>& cache;
    static rt::Ref<renderer::ColorMatrix>& colorCache;
    static rt::Ref<display::Rectangle2D>& bounds;

    // Centre -0.5, -0.5 centres the tile on the owner's origin; 0, 0 puts its corner there.
    TileAnimationRenderer(rt::Ref<Tile> tile, double frameRate, double centerX = -0.5, double centerY = -0.5,
                          rt::Dynamic getTileDisplay = {});

    void setAnimation(const rt::String& name) override;
    void setTile(const rt::Ref<Tile>& tile);
    rt::Dynamic createDisplay(TileAnimation* anim, int32_t index);
    bool canRender() override;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    rt::Ref<display::Rectangle2D> getBounds() override;
    // Hooks of the count leaving and returning to 0; the frame drawables are released
    // through decRef and clearFrames.
    void create() {}
    void destroy() {}
    void incRef(int32_t count = 1) override;
    void decRef(int32_t count = 1) override;
    void clearFrames();
    void clearAll();
    void setFrameTime(double x);
    void setFrame(int32_t x) override { setFrameTime(x); }
    void incFrame(double amount) override;
    void setOnComplete(const rt::Dynamic& callback) override { onComplete = callback; }
    rt::Ref<Frame> getCurrentFrame() const;
    double getMaxFrame() const;
    double getAnimFrame() const { return frame; }
    int32_t getFramesPerSecond() const;

private:
    // Calls f with each frame drawable.
    template <class F>
    void eachFrame(F f);
};

}  // namespace quonda::tile::render
