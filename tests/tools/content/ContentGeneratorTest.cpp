#include "content/ContentGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/FontBaker.h"
#include "content/GroundSheet.h"
#include "content/KeySheet.h"
#include "content/WidgetSheet.h"
#include "platform/Xml.h"
#include "runtime/ArrayObj.h"
#include "runtime/Values.h"
#include "support/ReadPng.h"
#include "support/TempPath.h"

namespace content {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One generated data folder shared by the cases: generating takes a while under the
// sanitizers.
class ContentGeneratorTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(first());
        OutputFolder out(first().string());
        ContentGenerator::run(out, CONTENT_FONT_FILE);
        written() = out.written();
    }
    static void TearDownTestSuite() { fs::remove_all(first()); }

    static fs::path first() { return testsupport::tempPath("content-a"); }
    static std::vector<std::string>& written() {
        static std::vector<std::string> paths;
        return paths;
    }
};

TEST_F(ContentGeneratorTest, ARerunWritesTheSameFilesByteForByte) {
    const fs::path second = testsupport::tempPath("content-b");
    fs::remove_all(second);
    OutputFolder out(second.string());
    ContentGenerator::run(out, CONTENT_FONT_FILE);
    ASSERT_EQ(out.written(), written());
    for (const std::string& path : written()) {
        const std::string bytes = fileBytes(first() / path);
        EXPECT_FALSE(bytes.empty()) << path;
        EXPECT_EQ(bytes, fileBytes(second / path)) << path;
    }
    // Nothing but the named files is left behind: no temporary file survives a write.
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(second)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, written().size());
    fs::remove_all(second);
}

TEST_F(ContentGeneratorTest, WritesTheFilesTheGameAsksForByPath) {
    const std::set<std::string> paths(written().begin(), written().end());
    // The build names every generated file so that a deleted one is made again; a file
    // missing from its list would not be, and one too many would regenerate every build.
    std::set<std::string> listed;
    std::string list = CONTENT_BUILD_LIST;
    for (size_t start = 0, comma; start <= list.size(); start = comma + 1) {
        comma = std::min(list.find(',', start), list.size());
        listed.insert(list.substr(start, comma - start));
    }
    EXPECT_EQ(listed, paths);
    // Paths the game's code opens by name.
    for (const char* p : {"fonts/DORovave.fnt", "ui/keys.png", "ui/logo.png"}) EXPECT_TRUE(paths.count(p)) << p;
    for (const char* m : {"stone", "grass_top", "grass_side", "dirt", "sand"}) {
        const auto colour = testsupport::readPng((first() / "core/textures" / (std::string(m) + ".png")).string());
        const auto normal = testsupport::readPng((first() / "core/textures" / (std::string(m) + "_n.png")).string());
        EXPECT_EQ(colour.width(), 64) << m;
        EXPECT_EQ(colour.height(), 64) << m;
        EXPECT_EQ(normal.width(), 64) << m;
        EXPECT_EQ(normal.height(), 64) << m;
    }
    // The key sheet is cut into 5 square columns; its cells must come out whole.
    const auto keys = testsupport::readPng((first() / "ui/keys.png").string());
    EXPECT_EQ(keys.width(), KeySheet::CELL * 5);
    EXPECT_GE(keys.height(), keys.width());
}

// The key glyphs turn the sticks' arrow (cell 2, 4) from pointing right and the keyboard's
// (cell 3, 4) from pointing up: an arrow's head, the wider end, lies on that side.
TEST_F(ContentGeneratorTest, TheKeyArrowsPointWhereTheGlyphsTurnThemFrom) {
    const auto keys = testsupport::readPng((first() / "ui/keys.png").string());
    const int cell = KeySheet::CELL;
    ASSERT_GE(keys.height(), cell * 5);
    // Opaque pixels of a cell in its left, right, upper and lower halves.
    const auto halves = [&](int column, int row) {
        std::map<std::string, int> count;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const size_t at = size_t(row * cell + y) * size_t(keys.width()) + size_t(column * cell + x);
                if (keys.rgba()[4 * at + 3] < 128) continue;
                ++count[x < cell / 2 ? "left" : "right"];
                ++count[y < cell / 2 ? "upper" : "lower"];
            }
        return count;
    };
    std::map<std::string, int> stick = halves(2, 4), keyboard = halves(3, 4);
    EXPECT_GT(stick["right"], stick["left"] * 11 / 10);
    EXPECT_GT(keyboard["upper"], keyboard["lower"] * 11 / 10);
}

// The screenshot check finds the HUD by the slot frame's colour: the whole rim of the frame
// has it exactly and opaque, and no other generated picture has a pixel of it.
TEST_F(ContentGeneratorTest, OnlyTheSlotFrameHasTheSlotColour) {
    const unsigned r = WidgetSheet::SLOT_FRAME >> 16, g = (WidgetSheet::SLOT_FRAME >> 8) & 0xff,
                   b = WidgetSheet::SLOT_FRAME & 0xff;
    const auto isFrame = [&](const std::vector<uint8_t>& px, size_t i) {
        return px[4 * i] == r && px[4 * i + 1] == g && px[4 * i + 2] == b;
    };
    const auto slot = testsupport::readPng((first() / "core/tiles/slot.png").string());
    ASSERT_EQ(slot.width(), WidgetSheet::SLOT);
    ASSERT_EQ(slot.height(), WidgetSheet::SLOT);
    for (int i = 0; i < WidgetSheet::SLOT; ++i)
        for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, WidgetSheet::SLOT - 1}, std::pair{0, i},
                                   std::pair{WidgetSheet::SLOT - 1, i}}) {
            const size_t at = size_t(y) * size_t(WidgetSheet::SLOT) + size_t(x);
            EXPECT_TRUE(isFrame(slot.rgba(), at) && slot.rgba()[4 * at + 3] == 255) << x << "," << y;
        }
    for (const std::string& path : written()) {
        if (path == "core/tiles/slot.png" || path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) continue;
        const auto picture = testsupport::readPng((first() / path).string());
        size_t found = 0;
        for (size_t i = 0; i < size_t(picture.width()) * size_t(picture.height()); ++i)
            found += isFrame(picture.rgba(), i) && picture.rgba()[4 * i + 3] > 0 ? 1 : 0;
        EXPECT_EQ(found, 0u) << path;
    }
}

TEST(GroundSheetTest, PiecesLieOnTheSheetWithoutOverlapping) {
    const auto& pieces = GroundSheet::PIECES;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& a = pieces[i];
        EXPECT_GT(a.width, 0) << a.name;
        EXPECT_GT(a.height, 0) << a.name;
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= GroundSheet::WIDTH &&
                    a.y + a.height <= GroundSheet::HEIGHT)
            << a.name;
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const auto& b = pieces[j];
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

// The least reading of the font description that shows it is usable: the page, the line
// metrics, a few glyphs and the kerning pairs.
struct FontGlyph {
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

int intOf(const rt::Ref<platform::Xml>& e, const char* name) {
    const rt::Dynamic v = e->get(name);
    return v.isNull() ? -99999 : std::stoi(std::string(v.stringView()));
}

// The child elements of that name, in document order.
std::vector<rt::Ref<platform::Xml>> childrenNamed(const rt::Ref<platform::Xml>& e, const char* name) {
    std::vector<rt::Ref<platform::Xml>> out;
    if (!e) return out;
    const rt::Dynamic all = e->elementsNamed(name);
    for (const rt::Dynamic& d : all.as<rt::ArrayObj>()->items) out.emplace_back(d.as<platform::Xml>());
    return out;
}

rt::Ref<platform::Xml> childNamed(const rt::Ref<platform::Xml>& e, const char* name) {
    const auto all = childrenNamed(e, name);
    return all.empty() ? nullptr : all.front();
}

TEST_F(ContentGeneratorTest, TheDefaultFontDescribesItsPageGlyphsAndKerning) {
    const fs::path fonts = first() / "fonts";
    const rt::Ref<platform::Xml> root =
        platform::Xml::parse(rt::String(fileBytes(fonts / "DORovave.fnt")))->firstElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->get("internalScale").stringView(), "0.5");
    const auto info = childNamed(root, "info");
    const auto common = childNamed(root, "common");
    const auto page = childNamed(childNamed(root, "pages"), "page");
    ASSERT_TRUE(info && common && page);
    EXPECT_EQ(info->get("smooth").stringView(), "true");
    EXPECT_EQ(intOf(info, "size"), 48);
    EXPECT_EQ(intOf(common, "scaleW"), 1024);
    EXPECT_EQ(intOf(common, "scaleH"), 1024);
    const int lineHeight = intOf(common, "lineHeight"), base = intOf(common, "base");
    EXPECT_TRUE(lineHeight >= 48 && lineHeight <= 64) << lineHeight;
    EXPECT_TRUE(base > lineHeight / 2 && base < lineHeight) << base;

    const auto pagePixels = testsupport::readPng((fonts / std::string(page->get("file").stringView())).string());
    ASSERT_EQ(pagePixels.width(), 1024);
    ASSERT_EQ(pagePixels.height(), 1024);

    std::map<int, FontGlyph> glyphs;
    for (const rt::Ref<platform::Xml>& c : childrenNamed(childNamed(root, "chars"), "char")) {
        glyphs[intOf(c, "id")] = {intOf(c, "x"),       intOf(c, "y"),       intOf(c, "width"),   intOf(c, "height"),
                                  intOf(c, "xoffset"), intOf(c, "yoffset"), intOf(c, "xadvance")};
    }
    for (uint32_t code : FontBaker::glyphCodes()) EXPECT_TRUE(glyphs.count(static_cast<int>(code))) << code;

    // "A": a capital as tall as about the base line, standing on it, inside the page, and
    // with ink on the page inside its rectangle.
    ASSERT_TRUE(glyphs.count('A'));
    const FontGlyph a = glyphs['A'];
    EXPECT_TRUE(a.height > base / 2 && a.height <= lineHeight) << a.height;
    EXPECT_TRUE(a.xadvance > 20 && a.xadvance < 40) << a.xadvance;
    EXPECT_NEAR(a.yoffset + a.height - 2 * FontBaker::PADDING, base, 2);
    ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= 1024 && a.y + a.height <= 1024);
    int ink = 0;
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x) ink += (pagePixels.argbAt(x, y) >> 24) > 128 ? 1 : 0;
    EXPECT_GT(ink, a.width * a.height / 8);

    // The space has an advance and no image; the no-break space is one clear pixel with
    // the same advance.
    EXPECT_EQ(glyphs[32].width, 0);
    EXPECT_GT(glyphs[32].xadvance, 0);
    EXPECT_EQ(glyphs[160].width, 1);
    EXPECT_EQ(glyphs[160].height, 1);
    EXPECT_EQ(glyphs[160].xadvance, glyphs[32].xadvance);
    // Clear texels are clear in every channel and ink is premultiplied: the 2D tree blends
    // premultiplied colours, so a clear texel must add nothing to what lies beneath.
    EXPECT_EQ(pagePixels.argbAt(glyphs[160].x, glyphs[160].y), 0u);
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x) {
            const uint32_t p = pagePixels.argbAt(x, y);
            ASSERT_LE((p >> 16) & 255u, p >> 24) << x << "," << y;
        }

    // Kerning: pairs of glyphs the font has, "A" then "V" drawn closer together.
    bool av = false;
    size_t pairs = 0;
    for (const rt::Ref<platform::Xml>& k : childrenNamed(childNamed(root, "kernings"), "kerning")) {
        const int first = intOf(k, "first"), second = intOf(k, "second"), amount = intOf(k, "amount");
        EXPECT_TRUE(glyphs.count(first) && glyphs.count(second)) << first << " " << second;
        EXPECT_NE(amount, 0);
        av = av || (first == 'A' && second == 'V' && amount < 0);
        ++pairs;
    }
    EXPECT_GT(pairs, 0u);
    EXPECT_TRUE(av);
}

TEST(OutputFolderTest, AFailedWriteThrowsAndLeavesNothing) {
    // A file where the folder should be: the folder cannot be made.
    const fs::path blocked = testsupport::tempPath("content-blocked");
    fs::remove_all(blocked);
    { std::ofstream(blocked.string()) << "x"; }
    OutputFolder out(blocked.string());
    EXPECT_THROW(out.text("a/b.txt", "bytes"), std::runtime_error);
    EXPECT_THROW(out.png("c.png", Canvas(2, 2)), std::runtime_error);
    EXPECT_TRUE(out.written().empty());
    fs::remove_all(blocked);
}

}  // namespace
}  // namespace content
