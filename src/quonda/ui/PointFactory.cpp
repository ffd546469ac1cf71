/*
 * Holds the drawables and spacing used to draw rows of pips, and keeps one shared default set.
 * getDefault builds that set from two tiles on its first call and returns the same object
 * afterwards.
 */
#include "quonda/ui/PointFactory.h"

#include <utility>

#include "quonda/tile/Tile.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace quonda::ui {

// Returns the slot by reference, so an assignment through it replaces the shared skin for later
// getDefault calls.
rt::Ref<PointFactory>& PointFactory::DEFAULT() {
    static rt::Ref<PointFactory>* kept = new rt::Ref<PointFactory>();
    return *kept;
}

PointFactory::PointFactory(double spacing_, rt::Dynamic off_, rt::Dynamic on_, rt::Dynamic left_, rt::Dynamic right_)
    : spacing(spacing_), off(std::move(off_)), on(std::move(on_)), left(std::move(left_)), right(std::move(right_)) {}

rt::Ref<PointFactory> PointFactory::getDefault() {
    // Only the factory is tested, not its pips: a tile missing at the first call stays null in the
    // shared skin and is not looked up again.
    if (DEFAULT()) return DEFAULT();
    auto pip = [](const char* id) {
        const rt::Ref<tile::Tile> pip = tile::Tile::get(rt::String(id));
        return pip ? pip->createDisplay() : rt::Dynamic();
    };
    rt::Dynamic off = pip("point.off");
    rt::Dynamic on = pip("point.on");
    // With a spacing of 13, ten pips take 130. Both arrows are left null in this skin.
    DEFAULT() = rt::make<PointFactory>(13, off, on, rt::Dynamic(), rt::Dynamic());
    return DEFAULT();
}

void PointFactory::reflect(rt::ClassBuilder<PointFactory>& c) {
    using P = PointFactory;
    c.name("com.brellwick.quonda.ui.PointFactory")
        .ctor<double, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
        .field("spacing", &P::spacing)
        .field("off", &P::off)
        .field("on", &P::on)
        .field("left", &P::left)
        .field("right", &P::right)
        .staticMethod("getDefault", &P::getDefault);
}

}  // namespace quonda::ui
