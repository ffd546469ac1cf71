/*
 * Turns tile elements of the data files into drawable pictures and keeps them in one process-wide
 * map by id. The Tile constructor reads base and layer images through TileData::fromXML; layer ids
 * and "equals" are looked up at once, so the tiles they name have to be stored earlier. Drawing
 * runs from createDisplay or render through _render to the base image and renderLayers, and on to
 * TileData::render, which hands one sheet cell to the builder. A tile caches its size and finished
 * displays, so later changes to its images do not reach those.
 */
#include "quonda/tile/Tile.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBuilder.h"
#include "quonda/tile/TileRead.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::tile {

using eventscript::IXml;

// Never destroyed, as the other registries of definitions.
rt::Dynamic& Tile::tiles = *new rt::Dynamic();

namespace {

using read::num;

void say(const std::string& text, const char* method) {
    read::trace(text, "Tile", method);
}

bool isTrue(const platform::Xml& e, const char* name) {
    return read::isExactly(read::attr(e, name), "true");
}

rt::StringMap& registry() {
    // Scripts can write this field, so anything in it that is not a string map is replaced by an
    // empty one.
    if (!Tile::tiles.as<rt::StringMap>()) Tile::tiles = rt::Dynamic(rt::make<rt::StringMap>());
    return *Tile::tiles.as<rt::StringMap>();
}

// Stores the entry, reporting an id that was registered before.
void store(const rt::String& id, rt::Dynamic entry) {
    rt::StringMap& all = registry();
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    // Only reported: the new entry still wins. Layers that copied the old tile's base image keep
    // their copy.
    if (all.exists(key)) say("Overwrite Tile: " + key.str(), "setTile");
    all.set(key, std::move(entry));
}

}  // namespace

// ---- TileData -----------------------------------------------------------------------------

TileData::TileData(rt::Ref<AutoTileBitmap> sheet_, int32_t x_, int32_t y_) : sheet(std::move(sheet_)), x(x_), y(y_) {}

rt::Ref<TileData> TileData::copy() const {
    auto c = rt::make<TileData>(sheet, x, y);
    c->offsetX = offsetX;
    c->offsetY = offsetY;
    c->args = args;
    return c;
}

void TileData::render(int32_t, TileBuilder* builder, double px, double py, int32_t column, int32_t row, int32_t pass) {
    // Passes other than 0 return before the null checks, so they do not need a sheet or a builder.
    if (pass != 0) return;
    rt::checkNotNull(sheet.get())
        ->addTile(rt::checkNotNull(builder), rt::wrapAdd(x, column), rt::wrapAdd(y, row), px + offsetX, py + offsetY,
                  args.get(), -1);
}

display::Rectangle2D* TileData::cellRect(rt::Ref<rt::RefObj>& frameHeld, int32_t& frameX, int32_t& frameY) const {
    frameX = frameY = 0;
    if (!sheet) return nullptr;
    TileFrame* frame = nullptr;
    const int32_t index = sheet->lookup(x, y, frame);
    if (frame) {
        // The lookup yields a plain pointer; this reference keeps the frame alive for the caller.
        frameHeld = rt::Ref<rt::RefObj>(frame);
        frameX = frame->offsetX;
        frameY = frame->offsetY;
    }
    return sheet->rectAt(index);
}

// Moves the point into sheet coordinates and tests the alpha there. The point counts from the
// unflipped, unscaled cell, without offsetX and offsetY.
bool TileData::hasPixel(double px, double py) const {
    rt::Ref<rt::RefObj> held;
    int32_t fx, fy;
    const display::Rectangle2D* r = cellRect(held, fx, fy);
    if (!r) return false;
    // With a rectangle at x = 32 and a frame offset of 2, px = 5 becomes 5 - 2 + 32 = 35.
    px = px - fx + num(r->x);
    py = py - fy + num(r->y);
    const double rx = num(r->x), ry = num(r->y);
    // The right and bottom edges are outside. Written as a negated test so that NaN coordinates
    // also return false.
    if (!(px >= rx && px < rx + num(r->width) && py >= ry && py < ry + num(r->height))) return false;
    auto* img = sheet->image.as<platform::Image>();
    // The byte arithmetic below holds only for four bytes per pixel; images in other formats, or
    // not there yet, count as not hit.
    if (!img || img->format() != platform::TextureFormat::RGBA32) return false;
    const int32_t w = img->get_width(), h = img->get_height();
    if (w <= 0 || h <= 0) return false;
    // Rounds to the nearest pixel, 35.5 to 36, and clamps while still in double, so the conversion
    // to int cannot overflow.
    const double cx = std::floor(px + 0.5), cy = std::floor(py + 0.5);
    const int32_t col = cx <= 0 ? 0 : cx >= w - 1 ? w - 1 : int32_t(cx);
    const int32_t row = cy <= 0 ? 0 : cy >= h - 1 ? h - 1 : int32_t(cy);
    const std::span<uint8_t> texels = img->lock();
    // Alpha is the fourth byte of a pixel: in an image 64 wide, row 1 and column 2 give (64 + 2) *
    // 4 + 3 = 267. The bound check also covers an empty span.
    const size_t at = (size_t(row) * size_t(w) + size_t(col)) * 4 + 3;
    return at < texels.size() && texels[at] >= 16;
}

// The position is the frame offset, not the place in the sheet, and offsetX and offsetY are left
// out. Without a rectangle the result is a default-constructed one, never null.
rt::Ref<display::Rectangle2D> TileData::getBounds() const {
    rt::Ref<rt::RefObj> held;
    int32_t fx, fy;
    const display::Rectangle2D* r = cellRect(held, fx, fy);
    if (!r) return rt::make<display::Rectangle2D>();
    return rt::make<display::Rectangle2D>(fx, fy, num(r->width), num(r->height));
}

rt::Ref<TileData> TileData::fromXML(const rt::String& path, const rt::Ref<platform::Xml>& element, bool allowId) {
    const platform::Xml& e = *rt::checkNotNull(element.get());
    rt::Ref<TileData> data;
    if (allowId && e.exists(rt::String("id"))) {
        const rt::Ref<Tile> tile = Tile::get(read::attr(e, "id"));
        if (!tile || !tile->base) return nullptr;
        // A copy, because the weight, condition and offsets are written to it below and the named
        // tile must stay as it is. Its cell is kept too: "x" and "y" are read only in the sheet
        // branch.
        data = tile->base->copy();
    } else {
        const rt::String resolved = read::resource(path, read::attr(e, "sheet"));
        data = rt::make<TileData>(AutoTileBitmap::get(resolved, Tile::DEFAULT_SIZE, -1, nullptr),
                                  read::intText(read::attr(e, "x")), read::intText(read::attr(e, "y")));
    }
    data->p = read::numberText(read::attr(e, "p"));
    data->_if = read::attr(e, "if");
    // Added to what the copy brought along: a base offset of 3 and "2" here give 5. An image made
    // from a sheet starts at 0.
    if (e.exists(rt::String("offsetX"))) data->offsetX += read::numberText(read::attr(e, "offsetX"));
    if (e.exists(rt::String("offsetY"))) data->offsetY += read::numberText(read::attr(e, "offsetY"));
    const int32_t flags = (isTrue(e, "flipX") ? TileArgs::FLIP_X : 0) | (isTrue(e, "flipY") ? TileArgs::FLIP_Y : 0);
    const double sx = e.exists(rt::String("scaleX")) ? read::numberText(read::attr(e, "scaleX")) : 1.0;
    const double sy = e.exists(rt::String("scaleY")) ? read::numberText(read::attr(e, "scaleY")) : 1.0;
    // Replaces the object instead of editing it, since a copy shares it with its source tile. If
    // one of these values is set, the source's flips and scales are all dropped; if none is, they
    // stay in force.
    if (flags != 0 || sx != 1.0 || sy != 1.0) data->args = rt::make<TileArgs>(flags, sx, sy);
    return data;
}

TileData::~TileData() = default;

void TileData::reflect(rt::ClassBuilder<TileData>& c) {
    using D = TileData;
    c.name("com.brellwick.quonda.tile.TileData")
        .ctor<rt::Ref<AutoTileBitmap>, int32_t, int32_t>()
        .field("sheet", &D::sheet)
        .field("x", &D::x)
        .field("y", &D::y)
        .field("p", &D::p)
        .field("_if", &D::_if)
        .field("offsetX", &D::offsetX)
        .field("offsetY", &D::offsetY)
        .field("args", &D::args)
        .method("copy", &D::copy)
        .method("render", &D::render)
        .method("hasPixel", &D::hasPixel)
        .method("getBounds", &D::getBounds)
        .staticMethod("fromXML", &D::fromXML, {rt::Dynamic(false)});
}

// ---- Tile ---------------------------------------------------------------------------------

Tile::Tile(rt::String id_, rt::String path, rt::Ref<platform::Xml> xml) : id(std::move(id_)) {
    // setFromSheet relies on this: without an element the defaults stay and it sets the base
    // itself.
    if (!xml) return;
    const platform::Xml& e = *xml;
    const rt::String first = read::attr(e, "baseFirst");
    // Only the exact text "false" puts the base above the layers; a missing attribute or other
    // text leaves it below.
    baseFirst = first.isNull() || first.view() != "false";
    if (e.exists(rt::String("stride"))) stride = read::intText(read::attr(e, "stride"));
    if (e.exists(rt::String("strideWidth"))) strideWidth = read::intText(read::attr(e, "strideWidth"));
    // Ids are not allowed here, as an "id" on the tile's own element must not be taken for a
    // reference to another tile.
    if (e.exists(rt::String("sheet"))) base = TileData::fromXML(path, xml, false);
    animateSub = isTrue(e, "animateSub");
    for (const rt::Dynamic& v : read::drain(e.elements())) {
        const rt::Ref<platform::Xml> child = read::element(v);
        if (!child || child->get_nodeType() != platform::Xml::Element) continue;
        const rt::String name = child->get_nodeName();
        if (name.view() == "tile") {
            // A layer naming an unknown tile, or one without a base image, has nothing to show.
            rt::Ref<TileData> layer = TileData::fromXML(path, child, true);
            if (!layer) continue;
            if (!layers) layers = rt::make<rt::ArrayObj>();
            layers->items.push_back(rt::Dynamic(layer));
            // Sums only the layers that were kept. renderLayers scales its hash by this total, so
            // it has to match the weights in the list.
            p_total += layer->p;
        } else if (name.view() == "neighbor") {
            if (!neighbors) neighbors = rt::make<rt::StringMap>();
            neighbors->set(rt::StringMap::keyOf(child->get(rt::String("id"))), rt::Dynamic(true));
        }
    }
    // A size given here takes the place of -1, and getWidth and getHeight then never ask a sheet.
    if (e.exists(rt::String("tileWidth"))) width_ = read::intText(read::attr(e, "tileWidth"));
    if (e.exists(rt::String("tileHeight"))) height_ = read::intText(read::attr(e, "tileHeight"));
}

rt::Ref<Tile> Tile::find(const rt::String& id) {
    auto* all = tiles.as<rt::StringMap>();
    if (id.isNull() || !all) return nullptr;
    return all->get(rt::StringMap::keyOf(rt::Dynamic(id))).asRef<Tile>();
}

rt::Ref<Tile> Tile::get(const rt::String& id) {
    rt::Ref<Tile> found = find(id);
    if (!found && !id.isNull()) say("No Tile found: " + id.str(), "get");
    return found;
}

// Asks whether the key is present, not whether it holds a usable tile.
bool Tile::exists(const rt::String& id) {
    auto* all = tiles.as<rt::StringMap>();
    return !id.isNull() && all && all->exists(rt::StringMap::keyOf(rt::Dynamic(id)));
}

// Drops only the map: tiles referenced elsewhere live on, and the next setTile starts a new map.
void Tile::reset() {
    tiles = rt::Dynamic();
}

void Tile::setTile(const rt::String& id, const rt::String& path, const rt::Ref<platform::Xml>& element) {
    // Makes sure the map exists, so that "equals" can use it even for the first tile.
    registry();
    const platform::Xml& e = *rt::checkNotNull(element.get());
    if (e.exists(rt::String("equals"))) {
        const rt::Dynamic target = e.get(rt::String("equals"));
        auto* all = tiles.as<rt::StringMap>();
        // Both ids then share one Tile object, whose id field keeps the name it was built with.
        store(id, all->get(rt::StringMap::keyOf(target)));
        return;
    }
    // Built before it is stored, so a layer that names this same id finds the earlier tile or
    // none.
    store(id, rt::Dynamic(rt::make<Tile>(id, path, element)));
}

void Tile::setFromSheet(const rt::String& id, const rt::Ref<AutoTileBitmap>& sheet, int32_t column, int32_t row) {
    auto tile = rt::make<Tile>(id, rt::String(), nullptr);
    tile->base = rt::make<TileData>(sheet, column, row);
    store(id, rt::Dynamic(tile));
}

void Tile::loadTilesheet(const rt::String& path, const rt::Ref<IXml>& xml) {
    IXml& view = *rt::checkNotNull(xml.get());
    const int32_t w = view.exists(rt::String("width")) ? read::intText(view.get(rt::String("width"))) : DEFAULT_SIZE;
    const int32_t h = view.exists(rt::String("height")) ? read::intText(view.get(rt::String("height"))) : DEFAULT_SIZE;
    // Called for its effect on the sheet cache; the returned sheet is not needed here.
    AutoTileBitmap::get(path, w, h, xml);
}

rt::String Tile::getBase() const {
    // A fixed text that has nothing to do with the base field; getTileBase returns that image.
    return rt::String("tile");
}

AutoTileBitmap* Tile::firstLayerSheet() const {
    if (!layers || layers->items.empty()) return nullptr;
    const auto* first = layers->items.front().as<TileData>();
    return first ? first->sheet.get() : nullptr;
}

int32_t Tile::getWidth() {
    // -1 means not yet known. The base's sheet is preferred and the first layer's is asked only
    // when there is no base. The answer is kept, even a 0 for no sheet.
    if (width_ == -1) {
        const AutoTileBitmap* s = base ? base->sheet.get() : layers ? firstLayerSheet() : nullptr;
        width_ = s ? s->tileWidth : 0;
    }
    return width_;
}

int32_t Tile::getHeight() {
    if (height_ == -1) {
        const AutoTileBitmap* s = base ? base->sheet.get() : layers ? firstLayerSheet() : nullptr;
        height_ = s ? s->tileHeight : 0;
    }
    return height_;
}

rt::Ref<display::Rectangle2D> Tile::getInnerBounds() const {
    if (!base || !base->sheet) return nullptr;
    return base->sheet->getTileRect2(base->x, base->y);
}

// Works in one direction: only this tile's list is asked. The other tile counts under its own id
// field, so one stored through "equals" is matched by its original name.
bool Tile::isNeighbor(const Tile* other) const {
    if (other == this) return true;
    return neighbors && other && neighbors->exists(rt::StringMap::keyOf(rt::Dynamic(other->id)));
}

void Tile::render(int32_t frame, TileBuilder* builder, double x, double y, int32_t column, int32_t row) {
    _render(frame, builder, x, y, column, row, rt::Dynamic(), rt::Dynamic(), 0);
}

void Tile::renderBase(int32_t frame, TileBuilder* builder, double x, double y, int32_t column, int32_t row,
                      int32_t pass) {
    if (base) base->render(frame, builder, x, y, column, row, pass);
}

void Tile::_render(int32_t frame, TileBuilder* builder, double x, double y, int32_t column, int32_t row,
                   const rt::Dynamic& cellX, const rt::Dynamic& cellY, int32_t pass) {
    // Held for the call: a script reached from here may replace the fields.
    const rt::Ref<TileData> b = base;
    // The base gets the caller's column and row shift directly, while the layers work out their
    // own cell.
    if (baseFirst && b) b->render(frame, builder, x, y, column, row, pass);
    if (layers) renderLayers(frame, builder, x, y, column, row, cellX, cellY, pass);
    if (!baseFirst && b) b->render(frame, builder, x, y, column, row, pass);
}

void Tile::renderLayers(int32_t frame, TileBuilder* builder, double x, double y, int32_t column, int32_t row,
                        const rt::Dynamic& cellX, const rt::Dynamic& cellY, int32_t pass) {
    // Keeps the array alive if the field is replaced during drawing.
    const rt::Ref<rt::ArrayObj> list = layers;
    const AutoTileBitmap* first = firstLayerSheet();
    double cx, cy;
    if (cellX.isNull()) {
        // Nearest cell: x = 40 with a width of 16 gives 2.5, which becomes 3. Without a sheet the
        // cell is 0.
        cx = first ? std::floor(x / double(first->tileWidth) + 0.5) : 0;
    } else {
        cx = rt::toNumber(cellX);
    }
    if (cellY.isNull()) {
        cy = first ? std::floor(y / double(first->tileHeight) + 0.5) : 0;
    } else {
        cy = rt::toNumber(cellY);
    }
    // A stride of 0 or a sheet without a cell size gives no block: such a tile draws no layers.
    const double s = stride;
    // floor keeps blocks even across zero: with a stride of 3, cell 5 is block 1 and cell -1 is
    // block -1, where the remainders below are both 2.
    const double bx = std::floor(cx / s), by = std::floor(cy / s);
    if (!std::isfinite(bx) || !std::isfinite(by)) return;
    // The same block gives the same value on every draw, so the choice needs no storage. Changing
    // a factor would change the pictures of existing maps.
    const double hash = std::sin(bx * 9106.966345 + by * 3742.931314) * 49824.21294;
    // The fraction, from 0 up to 1 even for a negative hash, is stretched over the summed weights.
    // Block (0, 0) gives 0 and so takes the first layer with a positive weight.
    const double g = (hash - std::floor(hash)) * p_total;
    double subX = cx - s * bx, subY = cy - s * by;
    // Without this flag the caller's column and row do not affect the layers.
    if (animateSub) {
        subX += column;
        subY += row;
    }
    double layerColumn = subX, layerRow = subY;
    if (strideWidth != 0) {
        // Lays the block out along one sheet row: with strideWidth 3, the place (1, 2) becomes
        // column 1 + 3 * 2 = 7 in row 0.
        layerColumn = subX + double(strideWidth) * subY;
        layerRow = 0;
    }
    const int32_t lc = rt::doubleToInt(layerColumn), lr = rt::doubleToInt(layerRow);
    double h = 0;
    for (size_t i = 0; i < list->items.size(); ++i) {
        const rt::Ref<TileData> layer = list->items[i].asRef<TileData>();
        if (!layer) continue;
        h += layer->p;
        // Layers of weight 0 are outside the draw and appear in every block, in list order with
        // the chosen one.
        if (layer->p == 0) {
            layer->render(frame, builder, x, y, lc, lr, pass);
        } else if (h > g) {
            layer->render(frame, builder, x, y, lc, lr, pass);
            // Ends the choice but not the loop: no later finite weight can lift the sum above g,
            // while layers of weight 0 still get drawn. With weights 1 and 3 and g = 2.5, the sums
            // are 1 and 4, so the second is taken.
            h = -std::numeric_limits<double>::infinity();
        }
    }
}

rt::Dynamic Tile::newDisplay(int32_t column, int32_t row, TileBuilder* builder, double x, double y, int32_t) {
    // _render only adds to the builder, so the calls have to stay between start and finish.
    rt::checkNotNull(builder)->start();
    _render(0, builder, x, y, column, row, rt::Dynamic(), rt::Dynamic(), 0);
    return builder->finish();
}

rt::Dynamic Tile::createDisplay(int32_t column, int32_t row) {
    if (!displayables) displayables = rt::make<rt::IntMap>();
    // One column adds 1 and one row adds 32768, so keys stay distinct only while the columns in
    // use span fewer than 32768 values.
    const int32_t key = rt::wrapAdd(rt::wrapAdd(column, rt::wrapMul(row, 32768)), 536887296);
    rt::Dynamic made = displayables->get(key);
    // A stored display is returned even if the tile's fields have changed since; clearing
    // displayables forces a new one.
    if (!made.isNull()) return made;
    auto builder = rt::make<TileBuilder>();
    made = newDisplay(column, row, builder.get(), 0, 0, 0);
    // Drawn while a sheet's image is still on its way: made again on the next call.
    if (!builder->incomplete) displayables->set(key, made);
    return made;
}

// Defined here, where the map and array types that the header only declares are complete.
Tile::~Tile() = default;

// Scripts see find as "_get" and the cached sizes as "__width" and "__height". The listed defaults
// repeat those of the header and have to change together with them.
void Tile::reflect(rt::ClassBuilder<Tile>& c) {
    using T = Tile;
    c.name("com.brellwick.quonda.tile.Tile")
        .ctor<rt::String, rt::String, rt::Ref<platform::Xml>>()
        .field("id", &T::id)
        .field("base", &T::base)
        .field("stride", &T::stride)
        .field("strideWidth", &T::strideWidth)
        .field("animateSub", &T::animateSub)
        .field("layers", &T::layers)
        .field("p_total", &T::p_total)
        .field("neighbors", &T::neighbors)
        .field("baseFirst", &T::baseFirst)
        .field("__width", &T::width_)
        .field("__height", &T::height_)
        .field("displayables", &T::displayables)
        .method("getId", &T::getId)
        .method("getBase", &T::getBase)
        .method("getTileBase", &T::getTileBase)
        .method("getWidth", &T::getWidth)
        .method("getHeight", &T::getHeight)
        .method("getInnerBounds", &T::getInnerBounds)
        .method("isNeighbor", &T::isNeighbor)
        .method("render", &T::render, {rt::Dynamic(0), rt::Dynamic(0)})
        .method("renderBase", &T::renderBase)
        .method("_render", &T::_render)
        .method("newDisplay", &T::newDisplay, {rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(0)})
        .method("createDisplay", &T::createDisplay, {rt::Dynamic(0), rt::Dynamic(0)})
        .staticFieldReadOnly("DEFAULT_SIZE", &Tile::DEFAULT_SIZE)
        .staticField("tiles", &T::tiles)
        .staticMethod("get", &T::get)
        .staticMethod("_get", &T::find)
        .staticMethod("exists", &T::exists)
        .staticMethod("reset", &T::reset)
        .staticMethod("setTile", &T::setTile)
        .staticMethod("setFromSheet", &T::setFromSheet)
        .staticMethod("loadTilesheet", &T::loadTilesheet);
}

}  // namespace quonda::tile
