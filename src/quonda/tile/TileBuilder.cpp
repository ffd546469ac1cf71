#include "quonda/tile/TileBuilder.h"

#include <vector>

#include "platform/Image.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBatch.h"
#include "quonda/tile/TileBitmap.h"
#include "quonda/tile/TileRead.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile {

double TileBuilder::DEFAULT_DELTA = 0;

using read::num;

namespace {

// The open run grows by four values a piece, tens of thousands for a full-screen skin with
// a repeated centre. Its storage passes to the thread's next builder instead of going back
// to the allocator, which hands blocks that large back to the system and faults them in
// again on the next build. Runs larger than this are let go.
constexpr size_t kSpareRunMax = size_t{1} << 16;

std::vector<rt::Dynamic>& spareRun() {
    thread_local std::vector<rt::Dynamic> spare;
    return spare;
}

rt::Ref<rt::ArrayObj> newRunList() {
    auto list = rt::make<rt::ArrayObj>();
    list->items.swap(spareRun());
    return list;
}

// Only a list nothing else holds: a script may keep the one it read by name.
void keepRunStorage(const rt::Ref<rt::ArrayObj>& list) {
    if (!list || list->refCount() != 1) return;
    std::vector<rt::Dynamic>& spare = spareRun();
    const size_t size = list->items.capacity();
    if (size > kSpareRunMax || size <= spare.capacity()) return;
    list->items.clear();
    spare.swap(list->items);
}

}  // namespace

TileBuilder::TileBuilder() : delta(DEFAULT_DELTA) {}

void TileBuilder::start() {
    keepRunStorage(data);
    data = newRunList();
    displayables = rt::make<rt::ArrayObj>();
    lastImage = nullptr;
    incomplete = false;
}

// A script may add before starting or clear the lists by name: they are made again.
void TileBuilder::ensureStarted() {
    if (!data) data = newRunList();
    if (!displayables) displayables = rt::make<rt::ArrayObj>();
}

void TileBuilder::addRect(platform::Image* image, double x, double y, display::Rectangle2D* rect, TileArgs* args) {
    if (!rect || !(num(rect->width) > 0) || !(num(rect->height) > 0)) return;
    // A sheet whose image has not arrived has nothing to show yet; its rectangles must not
    // join the next run and be drawn from another image.
    if (!image) {
        incomplete = true;
        return;
    }
    ensureStarted();
    if (image != lastImage.get()) {
        buildLast();
        lastImage = rt::Ref<platform::Image>(image);
    }
    auto& items = data->items;
    items.push_back(rt::Dynamic(x));
    items.push_back(rt::Dynamic(y));
    items.push_back(rt::Dynamic(rt::Ref<display::Rectangle2D>(rect)));
    items.push_back(rt::Dynamic(rt::Ref<TileArgs>(args)));
}

void TileBuilder::addTile(TileBitmap* sheet, double x, double y, int32_t index, TileArgs* args, int32_t subtile,
                          TileFrame* frame) {
    if (!sheet) return;
    // Before its image arrives a sheet has no cells yet: what is built now is not whole.
    if (!sheet->image.as<platform::Image>()) {
        incomplete = true;
        return;
    }
    if (index < 0) return;
    const rt::Ref<display::Rectangle2D> rect = sheet->getTileRect(index);
    if (!rect) return;
    if (subtile < 0)
        addRect(sheet->image.as<platform::Image>(), x, y, rect.get(), args);
    else
        addSubtile(sheet, x, y, rect.get(), args, subtile, frame);
}

void TileBuilder::addSubtile(TileBitmap* sheet, double x, double y, display::Rectangle2D* rect, TileArgs* args,
                             int32_t subtile, TileFrame* frame) {
    if (!sheet || !rect) return;
    double hw = sheet->tileWidth * 0.5, hh = sheet->tileHeight * 0.5;
    if (frame) {
        hw -= frame->offsetX;
        hh -= frame->offsetY;
    }
    const double rx = num(rect->x), ry = num(rect->y), rw = num(rect->width), rh = num(rect->height);
    rt::Ref<display::Rectangle2D> piece;
    switch (subtile) {
    case 0: piece = rt::make<display::Rectangle2D>(rx, ry, hw, hh); break;
    case 1:
        piece = rt::make<display::Rectangle2D>(rx + hw, ry, rw - hw, hh);
        x += hw;
        break;
    case 2:
        piece = rt::make<display::Rectangle2D>(rx, ry + hh, hw, rh - hh);
        y += hh;
        break;
    case 3:
        piece = rt::make<display::Rectangle2D>(rx + hw, ry + hh, rw - hw, rh - hh);
        x += hw;
        y += hh;
        break;
    default: return;
    }
    addRect(sheet->image.as<platform::Image>(), x, y, piece.get(), args);
}

void TileBuilder::addDisplayable(const rt::Dynamic& drawable) {
    ensureStarted();
    buildLast();
    // Only drawables join the list: anything else could not be shown.
    if (drawable.as<display::Displayable>()) displayables->items.push_back(drawable);
}

rt::Ref<display::BitmapDisplayable> TileBuilder::createBitmap(platform::Image* image) {
    return rt::make<display::BitmapDisplayable>(image, 1.0, true);
}

rt::Ref<TileBatch> TileBuilder::createTileBatch() {
    return rt::make<TileBatch>(lastImage.get(), data.get(), data ? data->length() : 0, delta);
}

void TileBuilder::buildLast() {
    if (!lastImage || !data || data->items.empty()) return;
    ensureStarted();
    rt::Dynamic made;
    if (data->items.size() == 4) {
        const auto& e = data->items;
        const double x = num(e[0]), y = num(e[1]);
        const auto* r = e[2].as<display::Rectangle2D>();
        const auto* args = e[3].as<TileArgs>();
        const double sx = TileArgs::getScaleX(args), sy = TileArgs::getScaleY(args);
        const double rx = r ? num(r->x) : 0, ry = r ? num(r->y) : 0, rw = r ? num(r->width) : 0,
                     rh = r ? num(r->height) : 0;
        rt::Ref<display::BitmapDisplayable> bitmap = createBitmap(lastImage.get());
        if (!bitmap->matrix) bitmap->matrix = rt::make<renderer::Matrix2D>();
        renderer::Matrix2D& m = *bitmap->matrix;
        m.a = sx * rw * 0.5;
        m.b = 0;
        m.c = 0;
        m.d = sy * rh * 0.5;
        m.tx = x + m.a;
        m.ty = y + m.d;
        const double W = lastImage->get_width(), H = lastImage->get_height();
        // An image of no size has no texture window: the quad shows nothing useful, but
        // no division by zero reaches the shader.
        if (W > 0 && H > 0) {
            double u = rx / W, v = ry / H, du = rw / W, dv = rh / H;
            if (TileArgs::isFlipX(args)) {
                u += du;
                du = -du;
            }
            if (TileArgs::isFlipY(args)) {
                v += dv;
                dv = -dv;
            }
            bitmap->offX = u + delta / W;
            bitmap->offY = v + delta / H;
            bitmap->scaleX = du - 2 * delta / W;
            bitmap->scaleY = dv - 2 * delta / H;
        }
        made = rt::Dynamic(bitmap);
    } else {
        made = rt::Dynamic(createTileBatch());
    }
    displayables->items.push_back(made);
    lastImage = nullptr;
    data->items.clear();
}

rt::Dynamic TileBuilder::finish() {
    ensureStarted();
    buildLast();
    rt::Ref<rt::ArrayObj> made = displayables;
    keepRunStorage(data);
    data = nullptr;
    displayables = nullptr;
    lastImage = nullptr;
    if (made->items.empty()) return rt::Dynamic();
    if (made->items.size() == 1) return made->items.front();
    return rt::Dynamic(rt::make<display::CompoundDisplayable>(made.get()));
}

TileBuilder::~TileBuilder() = default;

void TileBuilder::reflect(rt::ClassBuilder<TileBuilder>& c) {
    using B = TileBuilder;
    c.name("com.brellwick.quonda.tile.TileBuilder")
        .ctor<>()
        .field("data", &B::data)
        .field("displayables", &B::displayables)
        .field("lastImage", &B::lastImage)
        .field("delta", &B::delta)
        .staticField("DEFAULT_DELTA", &B::DEFAULT_DELTA)
        .method("start", &B::start)
        .method("addRect", &B::addRect)
        .method("addTile", &B::addTile, {rt::Dynamic(-1), rt::Dynamic()})
        .method("addSubtile", &B::addSubtile, {rt::Dynamic()})
        .method("addDisplayable", &B::addDisplayable)
        .method("buildLast", &B::buildLast)
        .method("createBitmap", &B::createBitmap)
        .method("createTileBatch", &B::createTileBatch)
        .method("finish", &B::finish);
}

}  // namespace quonda::tile
