#pragma once

// Skins over the real tile layer: sheets and tiles whose images have "arrived" as plain
// images, and what a builder made read back as the rectangles it was given. A script's own
// tile and builder objects stand beside them, which the skins reach by name.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/Register.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBatch.h"
#include "quonda/tile/TileBuilder.h"
#include "quonda/ui/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

namespace quonda::ui::test {

// One rectangle handed to a builder: where, which part of the image, at what scale.
// Read back from a real builder's drawables, drawing arguments of scale 1 read as none.
struct Piece {
    double x = 0, y = 0, rx = 0, ry = 0, rw = 0, rh = 0;
    double sx = 1, sy = 1;
    bool hasArgs = false;
    rt::Dynamic image;
};

// A script's own builder: it records every rectangle it is given.
class ScriptTileBuilder : public rt::RefObj {
    RT_CLASS(ScriptTileBuilder)
public:
    std::vector<Piece> pieces;
    void addRect(const rt::Dynamic& image, double x, double y, display::Rectangle2D* r, const rt::Dynamic& args) {
        Piece p;
        p.x = x;
        p.y = y;
        p.rx = rt::toNumber(r->x);
        p.ry = rt::toNumber(r->y);
        p.rw = rt::toNumber(r->width);
        p.rh = rt::toNumber(r->height);
        p.image = image;
        if (auto* a = args.as<tile::TileArgs>()) {
            p.sx = a->scaleX;
            p.sy = a->scaleY;
            p.hasArgs = true;
        }
        pieces.push_back(p);
    }
};

// A script's own tile object, of a given size, that draws one rectangle of its image once
// the image has arrived.
class ScriptTile : public rt::RefObj {
    RT_CLASS(ScriptTile)
public:
    double w = 0, h = 0;
    rt::Dynamic image;
    ScriptTile(double width, double height) : w(width), h(height) {}
    double getWidth() { return w; }
    double getHeight() { return h; }
    // frame, builder, x, y, column and row offsets, cells, pass: one rectangle of the tile.
    void _render(rt::Args a) {
        auto* b = rt::argOr(a, 1).as<tile::TileBuilder>();
        auto r = rt::make<display::Rectangle2D>(0, 0, w, h);
        b->addRect(image.as<platform::Image>(), rt::argToNumber(rt::argOr(a, 2)), rt::argToNumber(rt::argOr(a, 3)),
                   r.get(), nullptr);
    }
};

inline void ScriptTileBuilder::reflect(rt::ClassBuilder<ScriptTileBuilder>& c) {
    c.name("test.ScriptTileBuilder").ctor<>().method("addRect", &ScriptTileBuilder::addRect);
}
inline void ScriptTile::reflect(rt::ClassBuilder<ScriptTile>& c) {
    c.name("test.ScriptTile")
        .noCtor()
        .method("getWidth", &ScriptTile::getWidth)
        .method("getHeight", &ScriptTile::getHeight)
        .method("_render", &ScriptTile::_render);
}

// A registered tile of w x h pixels: the one cell of a sheet whose image has arrived.
inline rt::Ref<tile::Tile> addRealTile(const std::string& name, int32_t w, int32_t h) {
    auto sheet = rt::make<tile::AutoTileBitmap>(rt::String(name + ".png"), rt::Dynamic(), w, h);
    sheet->imageLoaded(rt::Dynamic(platform::Image::create(w, h)));
    tile::Tile::setFromSheet(rt::String(name), sheet, 0, 0);
    return tile::Tile::find(rt::String(name));
}

// The rectangles a real builder was given, in order, read back from what it made: a bitmap
// for a lone rectangle, a batch of quads for a run, a compound of several runs.
inline void readPieces(const rt::Dynamic& d, std::vector<Piece>& out) {
    if (auto* c = d.as<display::CompoundDisplayable>()) {
        if (c->displayables)
            for (const rt::Dynamic& part : c->displayables->items) readPieces(part, out);
    } else if (auto* b = d.as<display::BitmapDisplayable>()) {
        const double W = b->texture->get_width(), H = b->texture->get_height();
        const renderer::Matrix2D& m = *b->matrix;
        Piece p;
        p.rx = b->offX * W;
        p.ry = b->offY * H;
        p.rw = b->scaleX * W;
        p.rh = b->scaleY * H;
        p.sx = 2 * m.a / p.rw;
        p.sy = 2 * m.d / p.rh;
        p.x = m.tx - m.a;
        p.y = m.ty - m.d;
        p.hasArgs = p.sx != 1 || p.sy != 1;
        p.image = rt::Dynamic(b->texture);
        out.push_back(p);
    } else if (auto* batch = d.as<tile::TileBatch>()) {
        const double W = batch->image->get_realWidth(), H = batch->image->get_realHeight();
        const rt::Ref<rt::Float32Array> quads = batch->renderable->lock();
        // Four corners of x, y, u, v per quad: the first corner is the top left, the last
        // the bottom right.
        for (size_t at = 0; at + 16 <= quads->data.size(); at += 16) {
            auto f = [&](size_t k) { return static_cast<double>(quads->data[at + k]); };
            Piece p;
            p.x = f(0);
            p.y = f(1);
            p.rx = f(2) * W;
            p.ry = f(3) * H;
            p.rw = f(14) * W - p.rx;
            p.rh = f(15) * H - p.ry;
            p.sx = (f(12) - p.x) / p.rw;
            p.sy = (f(13) - p.y) / p.rh;
            p.hasArgs = p.sx != 1 || p.sy != 1;
            p.image = rt::Dynamic(batch->image);
            out.push_back(p);
        }
        batch->renderable->unlock();
    }
}

class SkinFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::registerClasses();
        event::registerClasses();
        quonda::registerClasses();
        common::mutable_::registerClasses();
        display::registerClasses();
        renderer::registerClasses();
        ui::registerClasses();
        rt::registerClass<ScriptTileBuilder>();
        rt::registerClass<ScriptTile>();
    }
    void SetUp() override {
        data::ModHandler::window_ui = rt::make<rt::StringMap>();
        tile::Tile::reset();
        image = rt::Dynamic(platform::Image::create(128, 128));
        common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
    }
    void TearDown() override {
        common::TraceOutput::set(rt::Dynamic());
        tile::Tile::reset();
        data::ModHandler::window_ui = rt::make<rt::StringMap>();
    }

    // A registered tile of that size whose image has arrived.
    static rt::Ref<tile::Tile> addTile(const std::string& name, int32_t w, int32_t h) {
        return addRealTile(name, w, h);
    }
    // The trace lines that report a tile missing, by the name looked up.
    std::vector<std::string> missingTiles() const {
        static const std::string kMissing = "No Tile found: ";
        std::vector<std::string> out;
        for (const std::string& t : traces)
            if (auto at = t.find(kMissing); at != std::string::npos) out.push_back(t.substr(at + kMissing.size()));
        return out;
    }
    static rt::Ref<platform::Xml> xml(const std::string& text) {
        return platform::Xml::parse(rt::String(text))->firstElement();
    }
    static std::vector<Piece> piecesOf(const rt::Dynamic& d) {
        std::vector<Piece> out;
        readPieces(d, out);
        return out;
    }
    static rt::Ref<display::Rectangle2D> rect(double x, double y, double w, double h) {
        return rt::make<display::Rectangle2D>(x, y, w, h);
    }
    static std::vector<double> box(const display::Rectangle2D* r) {
        return {rt::toNumber(r->x), rt::toNumber(r->y), rt::toNumber(r->width), rt::toNumber(r->height)};
    }
    // The message of the script error f raises, or "" when it raises none.
    template <class F>
    static std::string errorOf(F f) {
        try {
            f();
        } catch (const rt::ScriptException& e) {
            return rt::toText(e.value()).str();
        }
        return "";
    }

    rt::Dynamic image;  // a sheet image of 128 x 128
    std::vector<std::string> traces;
};

}  // namespace quonda::ui::test
