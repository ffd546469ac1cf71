/*
 * Checks which glyph an action's renderer displays as bindings change, as it enters and leaves the
 * stage, and when nothing is bound. StubKey hands out one fixed rectangle, so the tests compare
 * display pointers to tell which key was drawn. The helpers bindings, settings and key build on
 * each other and append every key made to keys, which makes keys.back() the key of the latest
 * bound table. The key sheet and the placeholder are static state that has to be reset between
 * tests.
 */
#include "TextKinds.h"
#include "WidgetFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/AbstractKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/Key.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/KeyRenderer.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace quonda::ui::test {
namespace {

// An input whose glyph is a plain rectangle; it logs the drawing type it was asked for.
class StubKey : public controls::Key {
public:
    int32_t id;
    // Points at the fixture's vector and is not owned, so a key must not be drawn after the
    // fixture has gone.
    std::vector<int32_t>* asked;
    rt::Dynamic glyph;
    StubKey(int32_t id_, std::vector<int32_t>* asked_) : id(id_), asked(asked_) {
        glyph = rt::Dynamic(
            rt::make<display::RectangleDisplayable>(-1, rt::make<display::Rectangle2D>(0, 0, 16, 16).get()));
    }
    void draw(const rt::Dynamic&) override {}
    rt::Ref<display::Rectangle2D> getBounds() override { return nullptr; }
    void save(common::BytesOutput&) override {}
    void load(common::BytesInput&) override {}
    int32_t hashCode() override { return id; }
    // Compares ids, in step with hashCode, so equal keys hash alike; a value that is no StubKey
    // compares unequal.
    bool equals(const rt::Dynamic& other) override {
        auto* k = other.as<StubKey>();
        return k && k->id == id;
    }
    // Returns the same object on every call, which is what lets a test recognise a key by its
    // glyph's address.
    rt::Dynamic createDisplay(int32_t type) override {
        asked->push_back(type);
        return glyph;
    }
};

class KeyRendererTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        registerTextKinds();
        sheet(16);
    }
    // These values are static and would carry over into the next test: a placeholder kept from
    // here would be shared with renderers made there.
    void TearDown() override {
        controls::AbstractKey::key_bitmap() = rt::Dynamic();
        KeyRenderer::NONE = rt::Dynamic();
        KeyRenderer::WIDTH = 32;
        WidgetFixture::TearDown();
    }
    // An object with nothing but a tileWidth member is enough of a sheet, since the tests need
    // just the scale derived from it.
    static void sheet(int32_t tileWidth) {
        controls::AbstractKey::key_bitmap() = rt::Dynamic(rt::make<rt::AnonObj>(
            std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"tileWidth", rt::Dynamic(tileWidth)}}));
    }
    // Bindings with "jump" on the key of that id (none for a negative id).
    rt::Ref<common::mutable_::Mutable> bindings(int32_t jumpKey) {
        auto m = rt::make<common::mutable_::Mutable>();
        m->set(rt::Dynamic(settings(jumpKey)));
        return m;
    }
    rt::Ref<controls::ControlSettings> settings(int32_t jumpKey) {
        auto s = rt::make<controls::ControlSettings>();
        // A negative id skips the binding and creates no key, so keys does not grow for an unbound
        // table.
        if (jumpKey >= 0) s->setKey(rt::Dynamic("jump"), rt::Dynamic(key(jumpKey)));
        return s;
    }
    rt::Ref<StubKey> key(int32_t id) {
        auto k = rt::make<StubKey>(id, &asked);
        keys.push_back(k);
        return k;
    }
    static display::Displayable* shown(const rt::Ref<KeyRenderer>& r) { return r->displayable.get(); }
    static display::Displayable* glyph(const rt::Ref<StubKey>& k) { return k->glyph.as<display::Displayable>(); }
    static display::Displayable* none() { return KeyRenderer::NONE.as<display::Displayable>(); }

    std::vector<int32_t> asked;
    std::vector<rt::Ref<StubKey>> keys;
};

TEST_F(KeyRendererTest, KeyGlyphsAreScaledToTheRenderersWidth) {
    // The scale is the renderer's width of 32 divided by the tile width: 32 / 16 = 2 and 32 / 24 =
    // 1.33. A tile width of 0 gives 1 in place of a division by zero.
    struct Case {
        int32_t tile;
        double scale;
    } cases[] = {{16, 2.0}, {24, 32.0 / 24}, {0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        sheet(c.tile);
        auto r = rt::make<KeyRenderer>(rt::String("jump"), nullptr);
        EXPECT_DOUBLE_EQ(r->get_scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(r->get_scaleY(), c.scale);
    }
    // With no sheet at all the scale falls back to 1 as well.
    controls::AbstractKey::key_bitmap() = rt::Dynamic();
    EXPECT_DOUBLE_EQ(rt::make<KeyRenderer>(rt::String("jump"), nullptr)->get_scaleX(), 1.0);
}

TEST_F(KeyRendererTest, UnboundActionsShareOnePlaceholder) {
    // Two routes to the same placeholder: a table that lacks the action, and no table at all.
    auto unbound = rt::make<KeyRenderer>(rt::String("jump"), bindings(-1));
    auto nothing = rt::make<KeyRenderer>(rt::String("jump"), nullptr);
    app->root->addChild(unbound.get());
    app->root->addChild(nothing.get());
    // Read after both renderers are on the stage, because a renderer draws nothing before that.
    ASSERT_NE(none(), nullptr);
    EXPECT_EQ(shown(unbound), none());
    EXPECT_EQ(shown(nothing), none());

    auto* text = KeyRenderer::NONE.as<text::MutableTextDisplayable>();
    EXPECT_EQ(text->getColor(), 0xCDCDCD);
    EXPECT_LE(text->getSize(), 8);
    // Starting half the text size above the origin centres the line vertically: a size of 8 gives
    // -4.
    EXPECT_DOUBLE_EQ(text->getPlacer()->startY, -text->getSize() * 0.5);

    // drawKey shows what it is given, whatever the bindings say.
    auto bound = rt::make<KeyRenderer>(rt::String("jump"), bindings(7), true);
    app->root->addChild(bound.get());
    // Key 7 is the one key made in this test, as the unbound table made none, so front and back of
    // keys name the same glyph here.
    EXPECT_EQ(shown(bound), glyph(keys.back()));
    // The constructor's third argument, true, led to a single request, with drawing type 1.
    EXPECT_EQ(asked, (std::vector<int32_t>{1}));  // without the arrow
    bound->drawKey(rt::Dynamic());
    EXPECT_EQ(shown(bound), none());
    bound->drawKey(rt::Dynamic(keys.front()));
    EXPECT_EQ(shown(bound), glyph(keys.front()));
    // A value that is neither null nor a key is refused with a script error and does not fall back
    // to the placeholder.
    EXPECT_THROW(bound->drawKey(rt::Dynamic(rt::String("jump"))), rt::ScriptException);
}

TEST_F(KeyRendererTest, TheGlyphFollowsTheBindingsWhileOnTheStage) {
    auto m = bindings(1);
    auto r = rt::make<KeyRenderer>(rt::String("jump"), m);
    EXPECT_EQ(shown(r), nullptr);  // nothing drawn before the stage
    app->root->addChild(r.get());
    EXPECT_EQ(shown(r), glyph(keys.back()));

    // The key for id 2 is created while the argument is evaluated, so keys.back() already means
    // the new key on the next line.
    m->set(rt::Dynamic(settings(2)));
    EXPECT_EQ(shown(r), glyph(keys.back()));
    m->set(rt::Dynamic(settings(-1)));
    EXPECT_EQ(shown(r), none());

    app->root->removeChild(r.get());
    // Creates key 3 while the renderer is off the stage; the placeholder from the previous table
    // has to stay.
    m->set(rt::Dynamic(settings(3)));
    EXPECT_EQ(shown(r), none());  // off the stage: unchanged
    // Coming back redraws from the current table, which holds key 3. The extra removal and return
    // check that the cycle can be repeated.
    app->root->addChild(r.get());
    app->root->removeChild(r.get());
    app->root->addChild(r.get());
    EXPECT_EQ(shown(r), glyph(keys.back()));

    // Another bindings value redraws at once, also off the stage; the old one is not heard.
    app->root->removeChild(r.get());
    auto other = bindings(4);
    r->changeControls(other);
    EXPECT_EQ(shown(r), glyph(keys.back()));
    // This adds key 5 to the old table. The keys made are now 1, 2, 3, 4, 5, so the last but one
    // is key 4, the one from the table in use.
    m->set(rt::Dynamic(settings(5)));
    EXPECT_EQ(shown(r), glyph(keys[keys.size() - 2]));

    // A value that is no bindings table shows the placeholder.
    other->set(rt::Dynamic(rt::String("jump")));
    // The renderer was off the stage when the value changed, so the placeholder appears through
    // the redraw on entering.
    app->root->addChild(r.get());
    EXPECT_EQ(shown(r), none());
}

TEST_F(KeyRendererTest, TheTextEngineMakesOneByName) {
    const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.ui.KeyRenderer");
    ASSERT_NE(c, nullptr);
    auto m = bindings(6);
    // Builds the renderer through the class registry with plain dynamic arguments, so the
    // registered constructor has to convert each to its real type.
    const rt::Dynamic made =
        rt::createInstance(c, rt::Args({rt::Dynamic(rt::String("jump")), rt::Dynamic(m), rt::Dynamic(false)}));
    auto* r = made.as<KeyRenderer>();
    ASSERT_NE(r, nullptr);
    // The renderer is not on the stage, so the redraw is asked for directly; a null event is
    // accepted.
    r->update(nullptr);
    EXPECT_EQ(r->displayable.get(), glyph(keys.back()));
    // Reads the static width by name from the class value, which fails if the member is not
    // exposed to scripts.
    EXPECT_EQ(rt::toInt(rt::readMember(c->classValue(), "WIDTH", true)), 32);
}

}  // namespace
}  // namespace quonda::ui::test
