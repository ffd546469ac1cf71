// A tile drawn on the real driver through the display tree and read back: its base from one
// sheet mirrored left to right, and a layer from a second sheet mirrored top to bottom over
// its top-left quarter, every pixel compared with the picture computed here.

#include <gtest/gtest.h>

#include <string>

#include "platform/Xml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/ImageData.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/RootDrawGlFixture.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "quonda/tile/render/Register.h"
#include "runtime/Register.h"

namespace quonda::tile {

using eventscript::XmlPath;

namespace {

using display::test::expectColour;
using display::test::kBlack;
using display::test::paint;

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;
constexpr uint32_t kMagenta = 0xFFFF00FFu, kWhite = 0xFFFFFFFFu;

class TileDrawGlTest : public display::test::RootDrawGlFixture {
protected:
    static void SetUpTestSuite() {
        rt::registerRuntimeClasses();
        display::test::registerDrawingClasses();
        common::registerClasses();
        common::mutable_::registerClasses();
        render::registerClasses();
    }
    void SetUp() override {
        forget();
        start(64, 64);
    }
    void TearDown() override {
        RootDrawGlFixture::TearDown();
        forget();
        common::Assets::imageCache = rt::Dynamic();
    }
    static void forget() {
        Tile::reset();
        TileAnimation::reset();
        AutoTileBitmap::reset();
    }
    // The sheet of a path, of cells w x h, whose picture arrives at once.
    static void sheet(const std::string& path, int cell, const rt::Ref<platform::Image>& picture) {
        const rt::String at(path);
        common::Assets::makeImageData(at, false);
        const std::string xml =
            "<tilesheet width=\"" + std::to_string(cell) + "\" height=\"" + std::to_string(cell) + "\"/>";
        Tile::loadTilesheet(at, rt::make<XmlPath>(platform::Xml::parse(rt::String(xml))->firstElement(), rt::String()));
        common::Assets::makeImageData(at, false)->imageLoaded(rt::Dynamic(picture));
    }
};

TEST_F(TileDrawGlTest, ATileOfTwoSheetsDrawsEachMirroredInItsPlace) {
    // base.png: two 16-pixel cells, the first magenta, the second red on its left half and
    // green on its right. over.png: four 8-pixel cells, the first blue on its top half and
    // yellow below, the others white.
    sheet("data/core/base.png", 16, paint(32, 16, [](int x, int) {
              if (x < 16) return kMagenta;
              return x < 24 ? kRed : kGreen;
          }));
    sheet("data/core/over.png", 8, paint(16, 16, [](int x, int y) {
              if (x >= 8 || y >= 8) return kWhite;
              return y < 4 ? kBlue : kYellow;
          }));
    Tile::setTile(rt::String("t"), rt::String("data/core/"),
                  platform::Xml::parse(rt::String("<tile sheet=\"base.png\" x=\"1\" flipX=\"true\">"
                                                  "<tile sheet=\"over.png\" p=\"0\" flipY=\"true\"/></tile>"))
                      ->firstElement());
    auto node =
        rt::make<display::DisplayObject>(Tile::get(rt::String("t"))->createDisplay(0, 0).as<display::Displayable>());
    // Twice as large at (10, 20): the tile covers (10, 20) to (42, 52).
    constexpr int kLeft = 10, kTop = 20, kScale = 2;
    node->set_x(kLeft);
    node->set_y(kTop);
    node->set_scaleX(kScale);
    node->set_scaleY(kScale);
    app->root->addChild(node.get());
    ASSERT_EQ(platform::System::run(1), 1);

    // The tile's own pixel (u, v): the layer's cell flipped upside down over the top-left
    // quarter, the base's cell flipped left to right elsewhere.
    auto tilePixel = [](int u, int v) {
        if (u < 8 && v < 8) return v < 4 ? kYellow : kBlue;
        return u < 8 ? kGreen : kRed;
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int u = (x - kLeft) / kScale, v = (y - kTop) / kScale;
            const bool onTile = x >= kLeft && y >= kTop && u < 16 && v < 16;
            expectColour(pixels.argbAt(x, y), onTile ? tilePixel(u, v) : kBlack, x, y);
        }
}

}  // namespace
}  // namespace quonda::tile
