#pragma once

// Tiles over the display fixture: the tile classes registered, trace lines collected, the
// tile registries and the sheet cache emptied around every test, and sheets whose image
// "arrives" at once as a plain image of the asked size.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../display/DisplayFixture.h"
#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/ImageData.h"
#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "quonda/tile/render/Register.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Register.h"
#include "runtime/Values.h"

namespace quonda::tile::test {

class TileFixture : public display::test::DisplayFixture {
protected:
    static void SetUpTestSuite() {
        rt::registerRuntimeClasses();
        display::test::DisplayFixture::SetUpTestSuite();
        common::registerClasses();
        common::mutable_::registerClasses();
        render::registerClasses();
    }
    void SetUp() override {
        DisplayFixture::SetUp();
        forget();
        // Every image path a test uses waits in the cache for arrive: no file is read.
        for (const char* name : {"a", "d", "f", "h", "t", "s", "lay", "late", "fresh", "none"})
            common::Assets::makeImageData(rt::String(std::string("data/core/") + name + ".png"), false);
        common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
    }
    void TearDown() override {
        common::TraceOutput::set(rt::Dynamic());
        forget();
        common::Assets::imageCache = rt::Dynamic();
        DisplayFixture::TearDown();
    }
    static void forget() {
        Tile::reset();
        TileAnimation::reset();
        AutoTileBitmap::reset();
    }

    // A sheet of tw x th cells whose w x h image has arrived (grid cut when it has no frame
    // table).
    static rt::Ref<AutoTileBitmap> sheet(int32_t w, int32_t h, int32_t tw = 16, int32_t th = 16,
                                         const std::string& id = "sheet.png") {
        auto s = rt::make<AutoTileBitmap>(rt::String(id), rt::Dynamic(), tw, th);
        s->imageLoaded(rt::Dynamic(platform::Image::create(w, h)));
        return s;
    }
    // The cached sheet of a path, whose image arrives now.
    static rt::Ref<AutoTileBitmap> arrive(const std::string& path, int32_t w, int32_t h) {
        rt::Ref<AutoTileBitmap> s = AutoTileBitmap::getCached(rt::String(path));
        EXPECT_TRUE(s) << path;
        common::Assets::makeImageData(rt::String(path), false)->imageLoaded(rt::Dynamic(platform::Image::create(w, h)));
        return s;
    }
    static rt::Ref<platform::Xml> element(const std::string& text) {
        return platform::Xml::parse(rt::String(text))->firstElement();
    }
    static rt::Ref<eventscript::IXml> view(const std::string& text) {
        return rt::make<eventscript::XmlPath>(element(text), rt::String("data/core/"));
    }
    static std::vector<double> rect(const display::Rectangle2D* r) {
        if (!r) return {};
        return {read(r->x), read(r->y), read(r->width), read(r->height)};
    }
    static double read(const rt::Dynamic& v) { return v.isNumber() ? v.asNumber() : -999; }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& t : traces) n += t == line;
        return n;
    }

    std::vector<std::string> traces;
};

}  // namespace quonda::tile::test
