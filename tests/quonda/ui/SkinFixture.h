#pragma once

// Skins over stand-ins of the tile layer: a builder that records every rectangle it is given
// and finishes into a drawable holding those rectangles, tile drawing arguments, and tiles
// of a given size that draw one rectangle. They take the names the skins call by, so the
// skins run exactly as they do over the real tile layer.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/ui/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::ui::test {

// One rectangle handed to the builder: where, which part of the image, at what scale.
struct Piece {
    double x = 0, y = 0, rx = 0, ry = 0, rw = 0, rh = 0;
    double sx = 1, sy = 1;
    bool hasArgs = false;
    rt::Dynamic image;
};

class FakeTileArgs : public rt::RefObj {
    RT_CLASS(FakeTileArgs)
public:
    int32_t flags = 0;
    double scaleX = 1, scaleY = 1;
    FakeTileArgs(int32_t f, double sx, double sy) : flags(f), scaleX(sx), scaleY(sy) {}
};

// What the fake builder finishes into: the pieces in order.
class BuiltDrawable : public rt::RefObj, public display::Displayable {
    RT_CLASS(BuiltDrawable)
public:
    std::vector<Piece> pieces;
    bool canRender() override { return true; }
    void render(platform::Framebuffer*, display::Matrix2D*, renderer::ColorMatrix*, renderer::BlendMode*) override {}
    rt::Ref<display::Rectangle2D> getBounds() override { return rt::make<display::Rectangle2D>(); }
    void incRef(int32_t = 1) override {}
    void decRef(int32_t = 1) override {}
};

class FakeTileBuilder : public rt::RefObj {
    RT_CLASS(FakeTileBuilder)
public:
    std::vector<Piece> pieces;
    void start() { pieces.clear(); }
    void addRect(const rt::Dynamic& image, double x, double y, display::Rectangle2D* r, const rt::Dynamic& args) {
        Piece p;
        p.x = x;
        p.y = y;
        p.rx = rt::toNumber(r->x);
        p.ry = rt::toNumber(r->y);
        p.rw = rt::toNumber(r->width);
        p.rh = rt::toNumber(r->height);
        p.image = image;
        if (auto* a = args.as<FakeTileArgs>()) {
            p.sx = a->scaleX;
            p.sy = a->scaleY;
            p.hasArgs = true;
        }
        pieces.push_back(p);
    }
    rt::Dynamic finish() {
        if (pieces.empty()) return {};
        auto d = rt::make<BuiltDrawable>();
        d->pieces = pieces;
        pieces.clear();
        return rt::Dynamic(d);
    }
};

class FakeTile : public rt::RefObj {
    RT_CLASS(FakeTile)
public:
    double w = 0, h = 0;
    rt::Dynamic image;
    FakeTile(double width, double height) : w(width), h(height) {}
    double getWidth() { return w; }
    double getHeight() { return h; }
    // frame, builder, x, y, column and row offsets, cells, pass: one rectangle of the tile.
    void _render(rt::Args a) {
        if (image.isNull()) return;
        auto* b = rt::argOr(a, 1).as<FakeTileBuilder>();
        auto r = rt::make<display::Rectangle2D>(0, 0, w, h);
        b->addRect(image, rt::argToNumber(rt::argOr(a, 2)), rt::argToNumber(rt::argOr(a, 3)), r.get(), {});
    }
    static std::map<std::string, rt::Ref<FakeTile>>& registry() {
        static std::map<std::string, rt::Ref<FakeTile>> m;
        return m;
    }
    static std::vector<std::string>& lookups() {
        static std::vector<std::string> l;
        return l;
    }
    // A drawable of the tile's size.
    rt::Dynamic createDisplay() {
        return rt::Dynamic(
            rt::make<display::RectangleDisplayable>(-1, rt::make<display::Rectangle2D>(0, 0, w, h).get()));
    }
    static rt::Ref<FakeTile> get(const rt::String& name) {
        lookups().push_back(name.str());
        auto it = registry().find(name.str());
        return it == registry().end() ? nullptr : it->second;
    }
};

struct FakeTextFormat : public rt::RefObj {
    RT_CLASS(FakeTextFormat)
public:
    static inline int32_t SIZE = 16;
};

inline void FakeTileArgs::reflect(rt::ClassBuilder<FakeTileArgs>& c) {
    c.name("com.brellwick.quonda.tile.TileArgs").ctor<int32_t, double, double>();
}
inline void BuiltDrawable::reflect(rt::ClassBuilder<BuiltDrawable>& c) {
    c.name("test.BuiltDrawable").noCtor();
}
inline void FakeTileBuilder::reflect(rt::ClassBuilder<FakeTileBuilder>& c) {
    c.name("com.brellwick.quonda.tile.TileBuilder")
        .ctor<>()
        .method("start", &FakeTileBuilder::start)
        .method("addRect", &FakeTileBuilder::addRect)
        .method("finish", &FakeTileBuilder::finish);
}
inline void FakeTile::reflect(rt::ClassBuilder<FakeTile>& c) {
    c.name("com.brellwick.quonda.tile.Tile")
        .noCtor()
        .method("getWidth", &FakeTile::getWidth)
        .method("getHeight", &FakeTile::getHeight)
        .method("_render", &FakeTile::_render)
        .method("createDisplay", &FakeTile::createDisplay)
        .staticMethod("get", &FakeTile::get);
}
inline void FakeTextFormat::reflect(rt::ClassBuilder<FakeTextFormat>& c) {
    c.name("com.brellwick.quonda.text.TextFormat").noCtor().staticField("SIZE", &FakeTextFormat::SIZE);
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
        rt::registerClass<FakeTileArgs>();
        rt::registerClass<BuiltDrawable>();
        rt::registerClass<FakeTileBuilder>();
        rt::registerClass<FakeTile>();
        rt::registerClass<FakeTextFormat>();
    }
    void SetUp() override {
        ModHandler::window_ui = rt::make<rt::StringMap>();
        FakeTile::registry().clear();
        FakeTile::lookups().clear();
        image = rt::Dynamic(rt::make<display::Rectangle2D>());
    }
    void TearDown() override {
        FakeTile::registry().clear();
        ModHandler::window_ui = rt::make<rt::StringMap>();
    }

    // A registered tile of that size whose image has arrived.
    rt::Ref<FakeTile> addTile(const std::string& name, double w, double h) {
        auto t = rt::make<FakeTile>(w, h);
        t->image = image;
        FakeTile::registry()[name] = t;
        return t;
    }
    static rt::Ref<platform::Xml> xml(const std::string& text) {
        return platform::Xml::parse(rt::String(text))->firstElement();
    }
    static std::vector<Piece> piecesOf(const rt::Dynamic& d) {
        auto* b = d.as<BuiltDrawable>();
        return b ? b->pieces : std::vector<Piece>{};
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

    rt::Dynamic image;  // stands in for a sheet image
};

}  // namespace quonda::ui::test
