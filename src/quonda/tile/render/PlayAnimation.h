#pragma once

#include <cstdint>

#include "quonda/lerp/LerpSprite.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::tile {
class Tile;
}

namespace quonda::tile::render {

class TileAnimationRenderer;

// A sprite that plays a tile animation on the game's "update" events, with a one-shot
// completion callback that receives the player.
class PlayAnimation : public lerp::LerpSprite {
    RT_CLASS(PlayAnimation)
public:
    // Centre 0, 0 puts the tile's top-left corner at the player's origin.
    PlayAnimation(rt::Ref<Tile> tile, const rt::String& name, double frameRate, const rt::Dynamic& onComplete,
                  double centerX = 0, double centerY = 0, const rt::Dynamic& getTileDisplay = {});
    ~PlayAnimation() override;

    // Plays the name (the clock goes on when it already plays) and arms the callback, or
    // clears it when none is given.
    void playAnimation(const rt::String& name, const rt::Dynamic& onComplete = {});
    // Disarms the renderer's callback, then calls the caller's with this player.
    void complete(const rt::Dynamic& onComplete, const rt::Dynamic& name);
    // Removes the player from its parent; passed as the callback, a one-shot animation.
    static void removeOnComplete(PlayAnimation* player);

    TileAnimationRenderer* renderer() const;

protected:
    // The renderer's completion callback for the caller's callback, or null without one.
    rt::Dynamic completion(const rt::Dynamic& onComplete);
};

// Holds the caller's callback and the player while the renderer waits to complete.
class PlayAnimationComplete : public rt::RefObj {
    RT_CLASS(PlayAnimationComplete)
public:
    rt::Dynamic callback;
    rt::Ref<PlayAnimation> player;

    PlayAnimationComplete(rt::Dynamic callback, rt::Ref<PlayAnimation> player);
    ~PlayAnimationComplete() override;
    void run(const rt::Dynamic& name);
};

}  // namespace quonda::tile::render
