/*
 * Cuts one sheet rectangle into five stacked rows and composes a knob of the requested height from
 * them. The constructor works the rows out once; the measuring methods and makeDrawable read them
 * back through row, which checks each access because scripts can reach the tiles field. Rows 0, 2
 * and 4 are drawn at their own height, rows 1 and 3 are scaled.
 */
#include "quonda/ui/KnobDrawableFactory.h"

#include <utility>

#include "quonda/display/Rectangle2D.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBuilder.h"
#include "quonda/ui/SkinTiles.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

namespace {

double knobNum(const rt::Dynamic& v) {
    return rt::argToNumber(v);
}

}  // namespace

KnobDrawableFactory::KnobDrawableFactory(rt::Dynamic sheet_, display::Rectangle2D* rect, double top, double mid_st,
                                         double mid_end, double bottom)
    : sheet(std::move(sheet_)) {
    rt::checkNotNull(rect);
    const double x = knobNum(rect->x), y = knobNum(rect->y), w = knobNum(rect->width), h = knobNum(rect->height);
    // The distances count from the top of rect, so y is added to each. With 4, 10, 14, 20 and a
    // height of 24 the rows are 4, 6, 4, 6 and 4 high.
    auto cut = [&](double ry, double rh) { return rt::Dynamic(rt::make<display::Rectangle2D>(x, y + ry, w, rh)); };
    tiles = rt::makeArray({cut(0, top), cut(top, mid_st - top), cut(mid_st, mid_end - mid_st),
                           cut(mid_end, bottom - mid_end), cut(bottom, h - bottom)});
}

// A missing array, a short one or a null entry raises a null reference error, an entry of another
// type a cast error. The index must not be negative, and the pointer is borrowed from the array.
display::Rectangle2D* KnobDrawableFactory::row(int index) const {
    if (!tiles || index >= static_cast<int>(tiles->items.size())) rt::nullObjectReference();
    const rt::Dynamic& v = tiles->items[static_cast<size_t>(index)];
    if (v.isNull()) rt::nullObjectReference();
    auto* r = v.as<display::Rectangle2D>();
    if (!r) rt::invalidCast();
    return r;
}

double KnobDrawableFactory::getWidth() {
    return knobNum(row(0)->width);
}

// Also the least height makeDrawable produces, since below it both stretch rows are left out.
double KnobDrawableFactory::getMinHeight() {
    return knobNum(row(0)->height) + knobNum(row(2)->height) + knobNum(row(4)->height);
}

double KnobDrawableFactory::getFullHeight() {
    double sum = 0;
    for (int i = 0; i < 5; ++i) sum += knobNum(row(i)->height);
    return sum;
}

rt::Dynamic KnobDrawableFactory::makeDrawable(double, double height) {
    if (sheet.isNull()) return {};
    rt::Ref<KnobDrawableFactory> self(this);
    // The rows and the image are held for the whole build: the builder may run scripts.
    const rt::Ref<rt::ArrayObj> rows = tiles;
    const rt::Dynamic image = sheet;
    const double minHeight = getMinHeight();
    // For the rows 4, 6, 4, 6, 4 and a height of 40, the fixed rows take 12 and each stretch row
    // gets (40 - 12) / 2 = 14.
    const double stretch = (height - minHeight) * 0.5;
    rt::Ref<display::Rectangle2D> r[5];
    // All five are fetched before building starts, so a bad row fails before anything is drawn.
    for (int i = 0; i < 5; ++i) r[i] = row(i);
    const rt::Ref<tile::TileBuilder> builder = SkinTiles::newBuilder();
    const rt::Dynamic into(builder);
    double y = 0;
    auto plain = [&](int i) {
        SkinTiles::addRect(into, image, 0, y, r[i].get(), nullptr);
        y += knobNum(r[i]->height);
    };
    auto stretched = [&](int i) {
        // With nothing left to share, the row is skipped and y stays put, so the middle and the
        // bottom cap close up.
        if (stretch > 0) {
            // The factor is relative to the row's own height: 14 / 6 for a row 6 high.
            auto args = rt::make<tile::TileArgs>(0, 1, stretch / knobNum(r[i]->height));
            SkinTiles::addRect(into, image, 0, y, r[i].get(), args.get());
            y += stretch;
        }
    };
    plain(0);
    stretched(1);
    plain(2);
    stretched(3);
    plain(4);
    return builder->finish();
}

void KnobDrawableFactory::reflect(rt::ClassBuilder<KnobDrawableFactory>& c) {
    using K = KnobDrawableFactory;
    c.name("com.brellwick.quonda.ui.KnobDrawableFactory")
        .parent<AbstractDrawableFactory>()
        .ctor<rt::Dynamic, display::Rectangle2D*, double, double, double, double>()
        .field("sheet", &K::sheet)
        .field("tiles", &K::tiles)
        .method("getWidth", &K::getWidth)
        .method("getMinHeight", &K::getMinHeight)
        .method("getFullHeight", &K::getFullHeight)
        .method("makeDrawable", &K::makeDrawable);
}

}  // namespace quonda::ui
