#pragma once

#include "quonda/tile/render/StaticPlayAnimation.h"

namespace ui {

// The animated icon of a save list's icon button: it plays only while its parent is shown
// and rests at its first frame otherwise, so every new hover starts it from the beginning.
class MyStaticPlayAnimation : public quonda::tile::render::StaticPlayAnimation {
    RT_CLASS(MyStaticPlayAnimation)
public:
    MyStaticPlayAnimation(rt::Ref<quonda::tile::Tile> tile, const rt::String& animation, double fps);

    void handle_frame(quonda::event::Event* e) override;
};

}  // namespace ui
