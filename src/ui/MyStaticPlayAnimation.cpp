/*
 * Passes frame events on to the engine's animation while the parent is visible, and otherwise sets
 * the animation back to frame 0 on each event.
 */
#include "ui/MyStaticPlayAnimation.h"

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "runtime/ClassBuilder.h"

namespace ui {

MyStaticPlayAnimation::MyStaticPlayAnimation(rt::Ref<quonda::tile::Tile> tile, const rt::String& animation, double fps)
    : StaticPlayAnimation(std::move(tile), animation, fps, rt::Dynamic()) {}

void MyStaticPlayAnimation::handle_frame(quonda::event::Event* e) {
    // Having no parent counts as hidden. Only the parent's own flag is read, so a hidden object
    // further up does not stop the animation.
    if (parent && parent->visible) {
        StaticPlayAnimation::handle_frame(e);
        return;
    }
    if (quonda::tile::render::TileAnimationRenderer* r = renderer()) r->setFrame(0);
}

void MyStaticPlayAnimation::reflect(rt::ClassBuilder<MyStaticPlayAnimation>& c) {
    c.name("ui.MyStaticPlayAnimation")
        .parent<quonda::tile::render::StaticPlayAnimation>()
        .ctor<rt::Ref<quonda::tile::Tile>, rt::String, double>()
        .method("handle_frame", &MyStaticPlayAnimation::handle_frame);
}

}  // namespace ui
