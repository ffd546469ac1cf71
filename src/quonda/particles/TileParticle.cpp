#include "quonda/particles/TileParticle.h"

#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/ParticleNumbers.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ArrayBase.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::particles {

namespace {

// The rectangle at index i of the sheet's rectangles, or null.
rt::Ref<display::Rectangle2D> rectAt(const rt::Dynamic& sheet, int64_t i) {
    // By name: the sheet is any value a script gives the constructor or setTile, an
    // anonymous record with its own rects and frames among them.
    const rt::Dynamic rects = rt::readMember(sheet, "rects", false);
    const auto* list = rects.as<rt::ArrayBase>();
    if (!list || i < 0 || i >= list->length()) return nullptr;
    return rt::Ref<display::Rectangle2D>(list->get(static_cast<int32_t>(i)).as<display::Rectangle2D>());
}

}  // namespace

TileParticle::TileParticle(const rt::Dynamic& sheet, int32_t column, int32_t row) {
    setTile(sheet, column, row);
}

bool TileParticle::hasFrameTable(const rt::Dynamic& sheet) {
    // By name: the sheet is any value a script gives the constructor or setTile, an
    // anonymous record with its own rects and frames among them.
    return sheet.isObject() && !rt::readMember(sheet, "frames", false).isNull();
}

void TileParticle::setTile(const rt::Dynamic& sheet, int32_t column, int32_t row) {
    if (!sheet.isObject()) return;
    // Cell indices are formed in 64 bits: a row and a row width from data cannot wrap
    // into another cell.
    // By name: the sheet is any value a script gives the constructor or setTile, an
    // anonymous record with its own rects and frames among them.
    const auto width = static_cast<int64_t>(numberOr(rt::readMember(sheet, "tiles_width", false), 0));
    const int64_t index = int64_t(row) * width + column;
    const rt::Dynamic frames = rt::readMember(sheet, "frames", false);
    if (frames.isNull()) {
        tile_rect = rectAt(sheet, index);
        return;
    }
    // A missing entry is the empty frame: no tile, no offset.
    rt::Dynamic frame;
    if (const auto* table = frames.as<rt::ArrayBase>(); table && index >= 0 && index < table->length())
        frame = table->get(static_cast<int32_t>(index));
    if (!frame.isObject()) {
        tile_rect = nullptr;
        offsetX = offsetY = 0;
        return;
    }
    // By name: a frame is a TileFrame from data or any value a script put in the table.
    const double id = numberOr(rt::readMember(frame, "id", false), -1);
    tile_rect = id < 0 ? nullptr : rectAt(sheet, static_cast<int64_t>(id));
    offsetX = numberOr(rt::readMember(frame, "offsetX", false), 0);
    offsetY = numberOr(rt::readMember(frame, "offsetY", false), 0);
}

void TileParticle::getTransform(renderer::Matrix2D* m) {
    rt::checkNotNull(m);
    if (!tile_rect) {
        m->set(0, 0, 0, 0, 0, 0);
        return;
    }
    const double w = numberOr(tile_rect->width, 0), h = numberOr(tile_rect->height, 0);
    m->set(w / 2, 0, 0, h / 2, w / 2 + x + offsetX, h / 2 + y + offsetY);
}

void TileParticle::getImageTile(display::Rectangle2D* r) {
    rt::checkNotNull(r);
    const display::Rectangle2D* t = tile_rect.get();
    r->x = rt::Dynamic(t ? numberOr(t->x, 0) : 0.0);
    r->y = rt::Dynamic(t ? numberOr(t->y, 0) : 0.0);
    r->width = rt::Dynamic(t ? numberOr(t->width, 0) : 0.0);
    r->height = rt::Dynamic(t ? numberOr(t->height, 0) : 0.0);
}

void TileParticle::reflect(rt::ClassBuilder<TileParticle>& c) {
    using T = TileParticle;
    using D = rt::Dynamic;
    c.name("com.brellwick.quonda.particles.TileParticle")
        .parent<Particle>()
        .ctor<D, int32_t, int32_t>({D(), D(int32_t(0)), D(int32_t(0))})
        .field("tile_rect", &T::tile_rect)
        .field("offsetX", &T::offsetX)
        .field("offsetY", &T::offsetY)
        .method("setTile", &T::setTile)
        .method("getTransform", &T::getTransform)
        .method("getImageTile", &T::getImageTile);
}

}  // namespace quonda::particles
