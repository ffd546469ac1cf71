#pragma once

#include "quonda/tile/render/PlayAnimation.h"

namespace quonda::tile::render {

// A tile animation player that advances on every "enterFrame", also while the game is
// paused.
class StaticPlayAnimation : public PlayAnimation {
    RT_CLASS(StaticPlayAnimation)
public:
    StaticPlayAnimation(rt::Ref<Tile> tile, const rt::String& name, double frameRate, const rt::Dynamic& onComplete,
                        double centerX = 0, double centerY = 0, const rt::Dynamic& getTileDisplay = {});
    ~StaticPlayAnimation() override;
};

}  // namespace quonda::tile::render
