#include <gtest/gtest.h>

#include <cmath>

#include "MarkupFixture.h"
#include "quonda/common/Character.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Color.h"
#include "quonda/text/ControlsHub.h"
#include "quonda/text/InlineTiles.h"
#include "quonda/text/InlineWidgets.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"

namespace quonda::text {

using common::CharacterPos;
using common::Font;
using eventscript::EventHandler;

namespace {

// A tile as tiled text reaches it through its seam: 16 x 16, one drawable.
class TileStandIn : public rt::RefObj {
    RT_CLASS(TileStandIn)
public:
    // Any id but "grass" gives null, which is how the tests get a missing tile.
    static rt::Ref<TileStandIn> get(const rt::String& id) {
        return id.view() == "grass" ? rt::make<TileStandIn>() : nullptr;
    }
    int32_t getWidth() { return 16; }
    int32_t getHeight() { return 16; }
    rt::Dynamic createDisplay(int32_t, int32_t) { return rt::Dynamic(drawable); }
    // One drawable serves all tiles, so a test can compare it by identity with what an object
    // displays. It is static, and the tests that fill it set it to null at their end to let it go.
    static inline rt::Ref<display::RectangleDisplayable> drawable;
};

// The widgets' link button and key renderer as text reaches them through its seam.
class LinkButtonStandIn : public display::DisplayObject {
    RT_CLASS(LinkButtonStandIn)
public:
    // Keeps its arguments untouched so that a test can read back what the link glyph passed on.
    LinkButtonStandIn(const rt::Ref<Font>& f, const rt::String& text, const rt::Dynamic& script, int32_t size,
                      double width)
        : font(f), text(text), script(script), size(size), width(width) {}
    rt::Ref<Font> font;
    rt::String text;
    rt::Dynamic script;
    int32_t size;
    double width;
};

void LinkButtonStandIn::reflect(rt::ClassBuilder<LinkButtonStandIn>& c) {
    c.name("test.LinkButton").parent<display::DisplayObject>().noCtor();
}

class KeyRendererStandIn : public display::DisplayObject {
    RT_CLASS(KeyRendererStandIn)
public:
    KeyRendererStandIn(const rt::String& action, const rt::Dynamic& controls, bool noArrow)
        : action(action), controls(controls), noArrow(noArrow) {}
    rt::String action;
    rt::Dynamic controls;
    bool noArrow;
    // Static, because the widget hooks take the address of the width and not its value.
    static inline int32_t WIDTH = 40;
};

void KeyRendererStandIn::reflect(rt::ClassBuilder<KeyRendererStandIn>& c) {
    c.name("test.KeyRenderer").parent<display::DisplayObject>().noCtor();
}

class PlayerStandIn : public display::DisplayObject {
    RT_CLASS(PlayerStandIn)
public:
    // The tile and the fourth argument are accepted but not kept; the checks need only the name,
    // the speed and the centre.
    PlayerStandIn(const rt::Dynamic&, const rt::String& name, double fps, const rt::Dynamic&, double centerX,
                  double centerY)
        : name(name), fps(fps), centerX(centerX), centerY(centerY) {}
    rt::String name;
    double fps, centerX, centerY;
};

void PlayerStandIn::reflect(rt::ClassBuilder<PlayerStandIn>& c) {
    c.name("test.PlayAnimation").parent<display::DisplayObject>().noCtor();
}

// The XML windows' hue shift as text reaches it through its seam: records each call.
class HsvStandIn : public rt::RefObj {
    RT_CLASS(HsvStandIn)
public:
    // Writes each number followed by a space, so 0.5, 1, 1 is recorded as "0.5 1 1 " with a
    // trailing blank. The target is kept as well, to be compared by identity.
    static void setHSV(const rt::Dynamic& target, const rt::Dynamic& hsv) {
        std::string values;
        for (const rt::Dynamic& v : hsv.as<rt::ArrayObj>()->items) values += rt::toText(v).str() + " ";
        calls.push_back({target, values});
    }
    struct Call {
        rt::Dynamic target;
        std::string values;
    };
    // Static, so calls pile up across glyphs and tests until cleared, and each entry keeps its
    // target alive.
    static inline std::vector<Call> calls;
};

void HsvStandIn::reflect(rt::ClassBuilder<HsvStandIn>& c) {
    c.name("test.HueShift").noCtor();
}

void TileStandIn::reflect(rt::ClassBuilder<TileStandIn>& c) {
    c.name("test.Tile").noCtor();
}

// The null check stops a value that is no TileStandIn before it is dereferenced.
TileStandIn& tileOf(const rt::Dynamic& tile) {
    return *rt::checkNotNull(tile.as<TileStandIn>());
}

// The tiles, the players of their animations and the widgets as the rooms above text fill
// their seams.
void installTiles() {
    // The hooks go in by position: lookup, width, height, drawable. The plus sign turns each
    // lambda into a plain function pointer, which works only because none of them captures
    // anything.
    InlineTiles::install({+[](const rt::String& id) { return rt::Dynamic(TileStandIn::get(id)); },
                          +[](const rt::Dynamic& t) { return double(tileOf(t).getWidth()); },
                          +[](const rt::Dynamic& t) { return double(tileOf(t).getHeight()); },
                          +[](const rt::Dynamic& t) { return tileOf(t).createDisplay(0, 0); }});
}

void installPlayers() {
    // The centre y is fixed at 0 here, so only the centre x can vary with the tag.
    InlineTiles::installPlayer(+[](const rt::Dynamic& tile, const rt::String& anim, double fps, double centerX) {
        return rt::Dynamic(rt::make<PlayerStandIn>(tile, anim, fps, rt::Dynamic(), centerX, 0.0));
    });
}

void installWidgets(bool hueShift) {
    InlineWidgets::Hooks hooks;
    hooks.keyCap = +[](const rt::String& action, const rt::Dynamic& controls, bool noArrow) {
        return rt::Dynamic(rt::make<KeyRendererStandIn>(action, controls, noArrow));
    };
    // The address is handed over, so the width is read from the variable itself.
    hooks.keyWidth = &KeyRendererStandIn::WIDTH;
    hooks.linkButton =
        +[](const rt::Ref<Font>& f, const rt::String& text, const rt::Dynamic& script, int32_t size, double width) {
            return rt::Dynamic(rt::make<LinkButtonStandIn>(f, text, script, size, width));
        };
    // Without the flag the hook stays unset, which lets a test use the widgets with no hue shift.
    if (hueShift) hooks.hueShift = &HsvStandIn::setHSV;
    InlineWidgets::install(hooks);
}

class InlineElementTest : public test::MarkupFixture {
protected:
    void SetUp() override {
        MarkupFixture::SetUp();
        rt::registerClass<TileStandIn>();
        rt::registerClass<PlayerStandIn>();
        rt::registerClass<LinkButtonStandIn>();
        rt::registerClass<KeyRendererStandIn>();
        rt::registerClass<HsvStandIn>();
    }
    void TearDown() override {
        // The hooks are static and would reach into the next test. They are emptied before the
        // base class runs its collection.
        InlineTiles::install({});
        InlineTiles::installPlayer(nullptr);
        InlineWidgets::install({});
        ControlsHub::install({});
        MarkupFixture::TearDown();
    }
    // The glyph a tag places, through the tiled tag handler, on a fresh line.
    rt::Ref<CharacterPos> placed(const char* tag, const char* parameter) {
        auto fmt = format();
        auto map = rt::make<rt::ObjectMap>();
        // Returns the placer to its start, so that the offsets do not depend on earlier glyphs.
        fmt->placer->reset();
        const bool made = TileFormattedText::tileCustomTag(fmt, tag, parameter, map, rt::Dynamic());
        // A false result means the handler did not take the tag, and the caller gets null instead
        // of a glyph.
        if (!made) return nullptr;
        // The path is the default font, then key 0 twice, so only a glyph in the plain style is
        // found here.
        auto* run =
            map->mapGet(rt::Dynamic(font)).as<rt::MapObj>()->mapGet(0).as<rt::MapObj>()->mapGet(0).as<rt::ArrayObj>();
        // The newest glyph of the run is at its back.
        return run->items.back().asRef<CharacterPos>();
    }
    // Takes the pieces as they stand between the blanks of a tag's parameter. The first one holds
    // the place of the source, so options begin with the second.
    static rt::Dynamic params(std::vector<const char*> pieces, double height) {
        std::vector<rt::Dynamic> v;
        for (const char* p : pieces) v.emplace_back(p);
        return TileFormattedText::getParams(rt::Dynamic(rt::makeArray(v)), height);
    }
};

TEST_F(InlineElementTest, ElementParametersReadFlagsAndKeys) {
    auto p = params({"src", "flip", "scale=2", "fps=x", "color=ff0000", "colorScale=0.5", "hsv=0.5,1"}, 16);
    auto* o = p.as<rt::AnonObj>();
    // The flip only changes the sign of the horizontal scale; the height is 16 * 2 = 32.
    EXPECT_EQ(o->get("scaleX").asNumber(), -2);
    EXPECT_EQ(o->get("scaleY").asNumber(), 2);
    EXPECT_EQ(o->get("height").asNumber(), 32);
    // A speed that is no number becomes 0, whereas a missing one becomes 10, as the second set
    // shows.
    EXPECT_EQ(o->get("fps").asNumber(), 0);
    // Two numbers are too few for a hue shift, so the whole option is dropped.
    EXPECT_TRUE(o->get("hsv").isNull());
    auto* c = o->get("color").as<renderer::Color>();
    // Full red times the colour scale of 0.5.
    EXPECT_EQ(c->r, 0.5);
    EXPECT_EQ(c->g, 0);
    auto q = params({"src", "ignoreHeight", "color=zz", "hsv=0.5,1,1", "anim=walk", "Flip"}, 16);
    auto* r = q.as<rt::AnonObj>();
    // ignoreHeight is carried as a negative height, so the sign is a flag and the size is still
    // there.
    EXPECT_EQ(r->get("height").asNumber(), -16);
    // Flags are case sensitive: "Flip" is not taken as "flip", and the scale stays positive.
    EXPECT_EQ(r->get("scaleX").asNumber(), 1);
    EXPECT_EQ(r->get("fps").asNumber(), 10);
    EXPECT_EQ(r->get("anim").asString().view(), "walk");
    // Unreadable colour digits count as 0 and do not fail.
    EXPECT_EQ(r->get("color").as<renderer::Color>()->r, 0);
    EXPECT_EQ(r->get("hsv").as<rt::ArrayObj>()->items.size(), 3u);
}

TEST_F(InlineElementTest, KeyGlyphsScaleTheirBoxAndCentreWhenIgnoringHeight) {
    auto key = placed("key", "jump scale=2");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->scale, 0.5);
    // No widgets are installed here. The advance is 32 * 1.75 * 2 = 112, and the offset is half of
    // it; with a widget width of 40 the same sum gives 140.
    EXPECT_EQ(key->character->xadvance, 112);
    EXPECT_EQ(key->character->xoffset, 56);
    EXPECT_EQ(key->character->getHeight(), 48);
    auto flat = placed("key", "jump ignoreHeight");
    EXPECT_EQ(flat->character->getHeight(), 0);
    // The box of 24 is centred on the line of 20: half of -4 is -2, and adding 0.5 before the
    // floor rounds to the nearest whole number, so the result is -2.
    EXPECT_EQ(flat->character->yoffset, std::floor((-24 + 20) * 0.5 + 0.5));
}

TEST_F(InlineElementTest, ImagesComeFromAScriptAndFailuresLeaveAnEmptyElement) {
    test::TraceCatcher traces;
    // The parameter of an image tag is a script, so the picture is put where getGlobal can find
    // it.
    EventHandler::setGlobal("pic", rt::Dynamic(platform::Image::create(12, 10)));
    auto image = placed("image", "getGlobal('pic') scale=2");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->character->xadvance, 24);
    EXPECT_EQ(image->character->getHeight(), 20);
    // 15 - 20 + 0.5 is -4.5, and the floor makes it -5.
    EXPECT_EQ(image->character->yoffset, std::floor(0.75 * 20 - 20 + 0.5));
    // A script that does not parse is traced and still leaves a glyph, with no width, so the text
    // around it goes on.
    auto broken = placed("image", "nope(");
    EXPECT_EQ(broken->character->xadvance, 0);
    ASSERT_EQ(traces.lines->size(), 1u);
    EXPECT_EQ(traces.lines->at(0).rfind("Script Error: ", 0), 0u);
    auto none = placed("image", "null");
    EXPECT_EQ(none->character->xadvance, 0);
    // A missing parameter and an unknown tag are both refused, unlike a failing script, which is
    // accepted with an empty element.
    EXPECT_FALSE(placed("image", nullptr));
    EXPECT_FALSE(placed("sound", "x"));
    // Script globals outlive the test, so the entry is cleared to let the image go.
    EventHandler::setGlobal("pic", rt::Dynamic());
}

TEST_F(InlineElementTest, TilesComeThroughTheirSeamAndTakeNoRoomWithoutIt) {
    TileStandIn::drawable = rt::make<display::RectangleDisplayable>(0xFF0000);
    // Before the tiles are there no tile is found.
    EXPECT_EQ(placed("tile", "grass scale=2")->character->xadvance, 0);
    installTiles();
    TileStandIn::drawable = rt::make<display::RectangleDisplayable>(0xFF0000);
    auto tile = placed("tile", "grass scale=2 ignoreHeight flip");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->character->xadvance, 32);
    EXPECT_EQ(tile->character->getHeight(), 0);
    // The same centring as for keys: a tile 32 high on a line of 20 gives half of -12. Its
    // reported height is 0, so it does not make the line taller.
    EXPECT_EQ(tile->character->yoffset, -6);
    // The object is made by this call and not when the glyph is placed.
    auto obj = rt::call(tile->character->userData, {}).asRef<display::DisplayObject>();
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->displayable.object(), static_cast<rt::RefObj*>(TileStandIn::drawable.get()));
    EXPECT_EQ(obj->get_scaleX(), -2);
    EXPECT_EQ(obj->get_scaleY(), 2);
    // Without players an animated tile shows still.
    auto still = rt::call(placed("tile", "grass anim=walk")->character->userData, {}).asRef<display::DisplayObject>();
    ASSERT_TRUE(still);
    EXPECT_EQ(still->displayable.object(), static_cast<rt::RefObj*>(TileStandIn::drawable.get()));
    installPlayers();
    // The flipped player gets a centre x of -1 together with a horizontal scale of -1; the
    // unflipped one has 0 and 1.
    for (const char* flip : {"", " flip"}) {
        auto anim = placed("tile", (std::string("grass anim=walk") + flip).c_str());
        auto player = rt::call(anim->character->userData, {}).asRef<PlayerStandIn>();
        ASSERT_TRUE(player);
        EXPECT_EQ(player->name.view(), "walk");
        EXPECT_EQ(player->fps, 10);
        EXPECT_EQ(player->centerX, *flip ? -1 : 0);
        EXPECT_EQ(player->get_scaleX(), *flip ? -1 : 1);
    }
    auto missing = placed("tile", "stone");
    EXPECT_EQ(missing->character->xadvance, 0);
    TileStandIn::drawable = nullptr;
}

TEST_F(InlineElementTest, AMakerReplacedByAScriptMakesTheNextTilesObject) {
    installTiles();
    TileStandIn::drawable = rt::make<display::RectangleDisplayable>(0xFF0000);
    // Looks the class up by its registered name, the way scripts reach it.
    const rt::ClassInfo* kind = rt::ClassRegistry::find("com.brellwick.quonda.text.TileCharacter");
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->parent(), rt::ClassRegistry::find("com.brellwick.quonda.text.DisplayCharacter"));
    // Kept so that the static member can be put back at the end.
    const rt::Dynamic original = rt::readMember(kind->classValue(), "makeTile", true);
    auto before = placed("tile", "grass scale=3");
    auto vars = EventHandler::createVariables();
    // The function is evaluated against vars, so its assignment to madeAt can be read from there
    // afterwards.
    const rt::Dynamic replacement = EventHandler::evalOrThrow(
        rt::String("function(tile, sx, sy, color, hsv) { madeAt = sx; return null; }"), vars, nullptr);
    rt::writeMember(kind->classValue(), "makeTile", replacement, true);
    // Both glyphs call the maker as it is now.
    for (const auto& glyph : {before, placed("tile", "grass scale=3")}) {
        // Cleared for each glyph, so that a value left by the first cannot pass for the second.
        vars->set(rt::String("madeAt"), rt::Dynamic());
        EXPECT_TRUE(rt::call(glyph->character->userData, {}).isNull());
        // The script receives the tag's scale of 3 as sx. This holds for the glyph placed before
        // the swap too, because the maker is looked up when userData is called.
        EXPECT_EQ(rt::toNumber(vars->get(rt::String("madeAt"))), 3);
    }
    rt::writeMember(kind->classValue(), "makeTile", original, true);
    // The old glyph makes a real object again, which shows that the restored maker is in use.
    EXPECT_TRUE(rt::call(before->character->userData, {}).as<display::DisplayObject>());
    TileStandIn::drawable = nullptr;
}

TEST_F(InlineElementTest, LinksAndKeysUseTheWidgetsWhenTheyAreThere) {
    installWidgets(false);
    auto link = placed("link", "Go|openShop()");
    auto button = rt::call(link->character->userData, {}).asRef<LinkButtonStandIn>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text.view(), "Go");
    EXPECT_FALSE(button->script.isNull());
    // Size and width come from the link as placed: the font's 16 and two letters of 10.
    EXPECT_EQ(button->size, 16);
    EXPECT_EQ(button->width, 20);
    auto key = placed("key", "jump no_arrow scale=2");
    EXPECT_EQ(key->character->xadvance, 40 * 1.75 * 2);
    auto renderer = rt::call(key->character->userData, {}).asRef<KeyRendererStandIn>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->action.view(), "jump");
    EXPECT_TRUE(renderer->noArrow);
    EXPECT_EQ(renderer->get_scaleX(), 2);
}

TEST_F(InlineElementTest, KeyGlyphsShowTheHubsTablesAndNoneWithoutAHub) {
    installWidgets(false);
    const struct {
        const char* parameter;
        int table;  // 0 keyboard, 1 gamepad, 2 the scheme used last
    } cases[] = {{"jump type=keyboard", 0}, {"jump type=gamepad", 1}, {"jump", 2}};
    // Places a new key glyph at each call and returns the controls its key cap was given.
    auto shown = [&](const char* parameter) {
        return rt::call(placed("key", parameter)->character->userData, {}).asRef<KeyRendererStandIn>()->controls;
    };
    // With no hub installed the controls are null, but the key cap is still made.
    for (const auto& c : cases) EXPECT_TRUE(shown(c.parameter).isNull()) << c.parameter;
    // Static, because lambdas turned into plain function pointers cannot capture a local array.
    static rt::Ref<common::mutable_::Mutable> tables[3];
    for (auto& t : tables) t = rt::make<common::mutable_::Mutable>();
    ControlsHub::install({+[] { return tables[0]; }, +[] { return tables[1]; }, +[] { return tables[2]; }, nullptr});
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.parameter).asObject(), static_cast<rt::RefObj*>(tables[c.table].get())) << c.parameter;
    // Lets go of the tables, which would otherwise stay alive after the test.
    for (auto& t : tables) t = nullptr;
}

TEST_F(InlineElementTest, ElementsWithThreeHsvNumbersTakeTheWindowsHueShift) {
    installTiles();
    installPlayers();
    TileStandIn::drawable = rt::make<display::RectangleDisplayable>(0xFF0000);
    EventHandler::setGlobal("pic", rt::Dynamic(platform::Image::create(12, 10)));
    const struct {
        const char* tag;
        const char* parameter;
        const char* applied;  // the numbers handed over, or null for no call
    } cases[] = {
        {"image", "getGlobal('pic') hsv=0.5,1,1", "0.5 1 1 "},
        {"tile", "grass hsv=10,-0.5,2,0.25", "10 -0.5 2 0.25 "},
        {"tile", "grass anim=walk hsv=0.5,x,1", "0.5 nan 1 "},
        {"tile", "grass hsv=0.5,1", nullptr},
        {"image", "getGlobal('pic')", nullptr},
    };
    // Before the windows are there the element keeps its colours and nothing fails.
    auto early = placed("tile", "grass hsv=0.5,1,1");
    // Made while no hue shift is installed, so nothing is recorded and the object still appears.
    EXPECT_TRUE(rt::call(early->character->userData, {}).asRef<display::DisplayObject>());
    installWidgets(true);
    for (const auto& c : cases) {
        // The record is shared, so it starts empty for each case and the count of 1 covers both
        // placing and making.
        HsvStandIn::calls.clear();
        auto glyph = placed(c.tag, c.parameter);
        ASSERT_TRUE(glyph) << c.parameter;
        const rt::Dynamic made = rt::call(glyph->character->userData, {});
        if (!c.applied) {
            EXPECT_TRUE(HsvStandIn::calls.empty()) << c.parameter;
            continue;
        }
        ASSERT_EQ(HsvStandIn::calls.size(), 1u) << c.parameter;
        // The shift is applied to the very object that userData returns, not to a copy or a
        // wrapper.
        EXPECT_EQ(HsvStandIn::calls[0].target.asObject(), made.asObject()) << c.parameter;
        EXPECT_EQ(HsvStandIn::calls[0].values, c.applied) << c.parameter;
    }
    // The recorded targets hold the objects made above, so clearing the record releases them.
    HsvStandIn::calls.clear();
    EventHandler::setGlobal("pic", rt::Dynamic());
    TileStandIn::drawable = nullptr;
}

}  // namespace
}  // namespace quonda::text
