/*
 * Keeps tile sheets and answers which rectangle of a sheet belongs to a column and row. A sheet
 * works in one of two ways: as a regular grid cut from its image, where the cell index is the
 * rectangle number, or through frames listed in XML, where the index selects a frame that names a
 * rectangle and an offset. get creates and caches a sheet, reads its XML and then requests the
 * image; imageLoaded settles the tile size and cuts the grid if there are no frames. The two
 * registries are shared by all sheets until reset empties them.
 */
#include "quonda/tile/AutoTileBitmap.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBuilder.h"
#include "quonda/tile/TileRead.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::tile {

using eventscript::IXml;

// Never destroyed, as the other registries of definitions.
rt::Dynamic& AutoTileBitmap::bitmaps = *new rt::Dynamic();
rt::Dynamic& AutoTileBitmap::xmls = *new rt::Dynamic();
// The frame of a slot that was never filled; its id -1 names no rectangle.
rt::Ref<TileFrame>& AutoTileBitmap::EMPTY = *new rt::Ref<TileFrame>(rt::make<TileFrame>(-1, 0, 0));

TileFrame::TileFrame(int32_t id_, int32_t offsetX_, int32_t offsetY_) : id(id_), offsetX(offsetX_), offsetY(offsetY_) {}

void TileFrame::reflect(rt::ClassBuilder<TileFrame>& c) {
    c.name("com.brellwick.quonda.tile.TileFrame")
        .ctor<int32_t, int32_t, int32_t>()
        .field("id", &TileFrame::id)
        .field("offsetX", &TileFrame::offsetX)
        .field("offsetY", &TileFrame::offsetY);
}

namespace {

// The registries are plain script values that start as null and return to null on reset, so the
// map is made on first use. A value of another type is replaced by an empty map.
rt::StringMap& sheetMap(rt::Dynamic& field) {
    if (!field.as<rt::StringMap>()) field = rt::Dynamic(rt::make<rt::StringMap>());
    return *field.as<rt::StringMap>();
}

int32_t intAttr(const platform::Xml& e, const char* name) {
    return read::intText(read::attr(e, name));
}

void warn(const std::string& text) {
    read::trace(text, "AutoTileBitmap", "get");
}

}  // namespace

AutoTileBitmap::AutoTileBitmap(rt::String id_, rt::Dynamic image_, int32_t tileWidth_, int32_t tileHeight_)
    : TileBitmap(std::move(image_), tileWidth_, tileHeight_), id(std::move(id_)) {}

// With 10 tiles in a row, column 3 of row 2 is 23. The column is not checked against the row
// width: column 12 of row 0 gives 12, the same cell as column 2 of row 1.
int32_t AutoTileBitmap::getIdx(int32_t x, int32_t y) const {
    return rt::wrapAdd(x, rt::wrapMul(y, tiles_width));
}

// The common step behind the queries and addTile. It returns the rectangle number and sets frame,
// which stays null for a grid sheet. In a sheet with frames, an index out of range or an unfilled
// slot gives EMPTY. The frame is a borrowed pointer, so a caller that runs other code must hold a
// reference to it.
int32_t AutoTileBitmap::lookup(int32_t column, int32_t row, TileFrame*& frame) const {
    const int32_t index = getIdx(column, row);
    frame = nullptr;
    if (!frames) return index;
    if (index >= 0 && index < frames->length()) frame = frames->items[size_t(index)].as<TileFrame>();
    if (!frame) frame = EMPTY.get();
    return frame ? frame->id : index;
}

// The result is a rectangle number, not a distance in pixels; the pixel offsets are in the frame
// that getFrame returns.
int32_t AutoTileBitmap::getOffset(int32_t column, int32_t row) const {
    TileFrame* frame;
    return lookup(column, row, frame);
}

rt::Ref<display::Rectangle2D> AutoTileBitmap::getTileRect2(int32_t column, int32_t row) const {
    TileFrame* frame;
    return getTileRect(lookup(column, row, frame));
}

// Null means that the sheet has no frames at all; an unfilled slot of a sheet with frames gives
// EMPTY instead.
rt::Ref<TileFrame> AutoTileBitmap::getFrame(int32_t column, int32_t row) const {
    if (!frames) return nullptr;
    TileFrame* frame;
    lookup(column, row, frame);
    return rt::Ref<TileFrame>(frame);
}

void AutoTileBitmap::addTile(TileBuilder* builder, int32_t column, int32_t row, double x, double y, TileArgs* args,
                             int32_t subtile) {
    rt::checkNotNull(builder);
    TileFrame* frame;
    const int32_t index = lookup(column, row, frame);
    const rt::Ref<TileFrame> held(frame);  // a script callback must not free it under us
    if (frame) {
        // The frame offset is in unscaled pixels, so it grows with the tile: an offset of 4 at
        // scale 2 moves the tile by 8.
        x += frame->offsetX * TileArgs::getScaleX(args);
        y += frame->offsetY * TileArgs::getScaleY(args);
    }
    builder->addTile(this, x, y, index, args, subtile, frame);
}

// Cuts the image row by row from the top left, and keeps partial cells at the right and bottom
// edges. An image of 100 x 64 with cells of 32 x 32 gives 3 whole columns and one 4 pixels wide,
// so 8 rectangles and a tiles_width of 4. Without an image nothing changes.
void AutoTileBitmap::loadGrid() {
    auto* img = image.as<platform::Image>();
    if (!img) return;
    const int32_t w = img->get_width(), h = img->get_height(), tw = tileWidth, th = tileHeight;
    // A tile size of 0 or less cuts nothing: such a sheet has no cells.
    if (tw <= 0 || th <= 0 || w <= 0 || h <= 0) {
        if (tw <= 0 || th <= 0)
            warn("WARNING: Tile sheet " + id.str() + " has no usable cell size (" + std::to_string(tw) + " x " +
                 std::to_string(th) + "): it has no cells");
        tiles_width = 0;
        return;
    }
    const int32_t cols = w / tw, rows = h / th, remX = w - cols * tw, remY = h - rows * th;
    // Counted in 64 bits, since tiny cells on a large image could overflow 32, and checked before
    // any memory is reserved.
    const int64_t total = int64_t(cols + (remX >= 1)) * (rows + (remY >= 1));
    if (total > MAX_GRID_RECTS) {
        warn("Warning: Too many tiles in sheet: " + id.str());
        tiles_width = 0;
        return;
    }
    if (!rects) rects = rt::make<rt::ArrayObj>();
    rects->items.reserve(rects->items.size() + size_t(total));
    auto add = [this](int32_t x, int32_t y, int32_t rw, int32_t rh) {
        rects->items.push_back(rt::Dynamic(rt::make<display::Rectangle2D>(x, y, rw, rh)));
    };
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) add(c * tw, r * th, tw, th);
        // The partial cell closes its own row, which keeps the rectangles in the order getIdx
        // counts them: in the example above, column 3 of row 1 is rectangle 7.
        if (remX >= 1) add(w - remX, r * th, remX, th);
    }
    if (remY >= 1) {
        for (int32_t c = 0; c < cols; ++c) add(c * tw, h - remY, tw, remY);
        if (remX >= 1) add(w - remX, h - remY, remX, remY);
    }
    tiles_width = cols + (remX >= 1 ? 1 : 0);
}

// Reads the listed entries into frames. Two numberings run side by side: counter numbers the
// rectangles in reading order, while the "frame" attribute chooses the slot. An entry with frame 5
// that is read first gets id 0 and sits in slot 5. The ids fit the rectangles only if rects was
// empty before.
void AutoTileBitmap::loadImages(const rt::Dynamic& images, int32_t offsetX, int32_t offsetY) {
    frames = rt::make<rt::ArrayObj>();
    if (!rects) rects = rt::make<rt::ArrayObj>();
    int32_t counter = 0;
    for (const rt::Dynamic& v : read::drain(images)) {
        const rt::Ref<platform::Xml> e = read::element(v);
        if (!e) continue;
        const int32_t fx = rt::wrapAdd(intAttr(*e, "offsetX"), offsetX);
        const int32_t fy = rt::wrapAdd(intAttr(*e, "offsetY"), offsetY);
        rt::Ref<TileFrame> frame;
        if (e->exists(rt::String("equals"))) {
            // Reuses the rectangle of an entry read before; a child naming no such entry
            // has nothing to show and is skipped.
            const int32_t n = intAttr(*e, "equals");
            // "equals" is a slot, not a rectangle number, and finds only entries already stored,
            // so an entry must come after the one it names.
            const auto* same = n >= 0 && n < frames->length() ? frames->items[size_t(n)].as<TileFrame>() : nullptr;
            if (!same) {
                warn("WARNING: Tile sheet " + id.str() + ": an image names entry " + std::to_string(n) +
                     " in equals, which is not set; it is skipped");
                continue;
            }
            // Only the rectangle is shared; the offsets are those of this entry, and counter does
            // not move because no rectangle is added.
            frame = rt::make<TileFrame>(same->id, fx, fy);
        } else {
            frame = rt::make<TileFrame>(counter, fx, fy);
            const int32_t rw = e->exists(rt::String("width")) ? intAttr(*e, "width") : tileWidth;
            const int32_t rh = e->exists(rt::String("height")) ? intAttr(*e, "height") : tileHeight;
            addTileRect(rt::make<display::Rectangle2D>(intAttr(*e, "x"), intAttr(*e, "y"), rw, rh));
            ++counter;
        }
        const int32_t at = intAttr(*e, "frame");
        // The limit keeps one large index from growing the array without bound. An entry with a
        // slot too large or negative stays out of frames, but its rectangle keeps its number and
        // its "tile" attribute still takes effect.
        if (at >= MAX_FRAMES) {
            warn("Warning: Frame index too large in sheet " + id.str() + ": " + std::to_string(at));
        } else if (at >= 0) {
            frames->set(at, rt::Dynamic(frame));
        }
        const rt::String tile = read::attr(*e, "tile");
        // The tile is tied to the rectangle number, not to the slot, so it does not depend on the
        // frame having been stored.
        if (!tile.isNull()) Tile::setFromSheet(tile, rt::Ref<AutoTileBitmap>(this), frame->id, 0);
    }
}

// One sheet exists for each path: if the path is known, the cached sheet is returned and the sizes
// and XML of this call are ignored.
rt::Ref<AutoTileBitmap> AutoTileBitmap::get(const rt::String& path, int32_t tileWidth, int32_t tileHeight,
                                            const rt::Ref<IXml>& xml) {
    rt::StringMap& sheets = sheetMap(bitmaps);
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(path));
    if (rt::Ref<AutoTileBitmap> known = sheets.get(key).asRef<AutoTileBitmap>()) return known;
    auto sheet = rt::make<AutoTileBitmap>(path, rt::Dynamic(), tileWidth, tileHeight);
    // Stored before the XML and the image are read, so a nested request for the same path finds
    // this sheet. It also stays cached if its image fails to load.
    sheets.set(key, rt::Dynamic(sheet));
    rt::String imagePath = path;
    if (xml) {
        const rt::Dynamic images = xml->elementsNamed(rt::String("image"));
        const std::vector<rt::Dynamic> children = read::drain(images);
        if (!children.empty()) {
            // Must come before the image request: imageLoaded cuts a grid when frames is null, and
            // it may find the answer only if the entries have been read.
            sheet->loadImages(rt::Dynamic(rt::make<rt::ArrayObj>(children)), read::intText(xml->get("offsetX")),
                              read::intText(xml->get("offsetY")));
            // Here a row is counted in slots: with a rowWidth of 8, column 1 of row 2 is slot 17.
            sheet->tiles_width = read::intText(xml->get("rowWidth"));
        }
        const rt::String name = xml->get(rt::String("name"));
        if (!name.isNull()) sheetMap(xmls).set(name, rt::Dynamic(xml));
        const rt::String other = xml->get(rt::String("sheet"));
        if (!other.isNull()) {
            const std::string& p = path.str();
            const size_t slash = p.rfind('/');
            // The name in "sheet" is resolved against the folder of path: for "a/b/c.xml" that is
            // "a/b/". The cache key remains path.
            imagePath =
                read::resource(rt::String(slash == std::string::npos ? std::string() : p.substr(0, slash + 1)), other);
        }
    }
    common::Assets::loadImageCached(imagePath, rt::bindMethod(sheet, &AutoTileBitmap::imageLoaded));
    return sheet;
}

// Only looks: an unknown path gives null and loads nothing, and an absent registry is not created.
rt::Ref<AutoTileBitmap> AutoTileBitmap::getCached(const rt::String& path) {
    auto* sheets = bitmaps.as<rt::StringMap>();
    return sheets ? sheets->get(rt::StringMap::keyOf(rt::Dynamic(path))).asRef<AutoTileBitmap>() : nullptr;
}

rt::Ref<IXml> AutoTileBitmap::getXml(const rt::String& name) {
    auto* named = xmls.as<rt::StringMap>();
    return named ? named->get(rt::StringMap::keyOf(rt::Dynamic(name))).asRef<IXml>() : nullptr;
}

// Sheets still referenced elsewhere live on, but the next get for their path builds a new one.
void AutoTileBitmap::reset() {
    bitmaps = rt::Dynamic();
    xmls = rt::Dynamic();
}

void AutoTileBitmap::imageLoaded(const rt::Dynamic& loaded) {
    auto* img = loaded.as<platform::Image>();
    // Reported rather than raised: an error out of an asset completion would stop the
    // application, while the sheet without its image just draws nothing.
    if (!img) {
        read::trace("Unable to load image: " + id.str() + "!", "AutoTileBitmap", "imageLoaded");
        return;
    }
    // A negative width is the number of columns, not a size: -8 on an image 256 wide gives cells
    // of 32. The cells are then square, whatever height was asked for.
    if (tileWidth < 0) {
        const double n = -double(tileWidth);
        tileWidth = rt::doubleToInt(std::floor(img->get_width() / n + 0.5));
        tileHeight = tileWidth;
    } else if (tileHeight < 0) {
        // A negative height alone means square cells; this is what scripts get when they leave the
        // height out.
        tileHeight = tileWidth;
    }
    // The image and the final tile size must both be set first, because loadGrid reads them. A
    // sheet with frames keeps its listed rectangles and its row width.
    image = loaded;
    if (!frames) loadGrid();
}

void AutoTileBitmap::reflect(rt::ClassBuilder<AutoTileBitmap>& c) {
    using A = AutoTileBitmap;
    c.name("com.brellwick.quonda.tile.AutoTileBitmap")
        .parent<TileBitmap>()
        .ctor<rt::String, rt::Dynamic, int32_t, int32_t>()
        .field("tiles_width", &A::tiles_width)
        .field("frames", &A::frames)
        .field("id", &A::id)
        .method("loadGrid", &A::loadGrid)
        .method("loadImages", &A::loadImages)
        .method("addTile", &A::addTile, {rt::Dynamic(-1)})
        .method("getOffset", &A::getOffset)
        .method("getTileRect2", &A::getTileRect2)
        .method("getFrame", &A::getFrame)
        .method("getIdx", &A::getIdx)
        .method("imageLoaded", &A::imageLoaded)
        .staticField("bitmaps", &A::bitmaps)
        .staticField("xmls", &A::xmls)
        .staticField("EMPTY", &A::EMPTY)
        .staticMethod("get", &A::get, {rt::Dynamic(-1), rt::Dynamic()})
        .staticMethod("getCached", &A::getCached)
        .staticMethod("getXml", &A::getXml)
        .staticMethod("reset", &A::reset);
}

}  // namespace quonda::tile
