// Choosing a character in a local game: each joined player browses the game's characters
// that no other local player holds and a new one of its own, sees the choice as a portrait
// with the campaign's elements around it, and the game begins on a confirmation once every
// slot has a character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/DefaultLoadHandler.h"
#include "game/Main.h"
#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/Controls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/Prompt.h"
#include "quonda/voxels/renderer/SelectionRenderable.h"
#include "quonda/voxels/world/Model.h"
#include "render/AreaRenderer.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "tests/game/GameRootFixture.h"
#include "ui/SelectControllers.h"
#include "ui/SelectPlayer.h"
#include "ui/SubContainer.h"
#include "world/info/BaseObjectInfo.h"

namespace {

class SelectPlayerTest : public gameroottest::GameRootTest {
protected:
    std::string data() const override {
        // Every rebuild of a choice window runs the campaign's elements once: they count the
        // rebuilds in offZ and add a rectangle and a button.
        return R"(<title id="default"/><campaign id="story" area="meadow" player="hero">)"
               R"(<selectPlayer><script>this.offZ = this.offZ + 1;</script><rect width="10" height="10"/>)"
               R"(<button width="40" height="20"/>)"
               R"(</selectPlayer></campaign><area id="meadow" width="16" height="16" depth="8"/>)"
               R"(<character id="hero" player="true"/><character id="scout" player="true"/>)"
               R"(<character id="giant" player="true"/><character id="broken" player="true"/>)";
    }
    void SetUp() override {
        GameRootTest::SetUp();
        hub = quonda::controls::ControlsHandler::instance();
        ASSERT_TRUE(hub);
    }
    void TearDown() override {
        for (auto& w : windows)
            if (w->parent) w->remove();
        windows.clear();
        for (auto& p : panels)
            if (p->parent) p->remove();
        panels.clear();
        state = nullptr;
        hub = nullptr;
        // The portraits' drawing keeps GPU buffers in statics; they belong to this test's device.
        render::AreaRenderer::clearIconTextures();
        if (quonda::renderer::QuadRenderable::SCREEN_QUAD) quonda::renderer::QuadRenderable::SCREEN_QUAD->dispose();
        quonda::renderer::QuadRenderable::SCREEN_QUAD = nullptr;
        if (auto& outline = quonda::voxels::renderer::SelectionRenderable::instance) {
            outline->dispose();
            outline = nullptr;
        }
        quonda::renderer::QuadRenderable::ibo = nullptr;
        quonda::renderer::QuadRenderable::ibo_count = 0;
        GameRootTest::TearDown();
    }
    // The window of a new panel for the slot, shown as the load handler shows it.
    ui::SelectPlayer& join(int32_t slot) {
        auto panel =
            rt::make<ui::SubContainer>(slot, rt::make<quonda::controls::Controls>(hub->gamepadMapping, hub->keyNames));
        root->root->addChild(panel.get());
        panels.push_back(panel);
        auto window = rt::make<ui::SelectPlayer>(rt::Ref<quonda::ui::Container>(panel.get()), state,
                                                 rt::makeFunction([this](rt::Args) {
                                                     ++completed;
                                                     return rt::Dynamic();
                                                 }),
                                                 rt::Dynamic(), slot);
        panel->addDisplay(rt::Dynamic(window), 2);
        windows.push_back(window);
        return *window;
    }
    rt::Ref<world::Player> character(const char* id) {
        auto p = rt::make<world::Player>(definition<world::CharacterInfo>("character", id), state);
        p->state = state;
        return p;
    }
    // A definition's texture of the given size (scripts) and its model hook, which
    // records what it is handed.
    void portraitOf(const char* id, const char* width, const char* height) {
        auto info = definition<world::CharacterInfo>("character", id);
        auto element = platform::Xml::createElement(rt::String("genTexture"));
        element->set(rt::String("width"), rt::String(width));
        element->set(rt::String("height"), rt::String(height));
        rt::writeMember(info->params, "genTexture",
                        rt::Dynamic(rt::make<quonda::eventscript::XmlPath>(element, rt::String("data/core/"))), false);
        rt::writeMember(info->params, "updateModel",
                        rt::makeFunction(
                            [this](rt::Args a) {
                                updates.push_back({rt::argOr(a, 0), rt::argOr(a, 1), rt::argOr(a, 2)});
                                return rt::Dynamic();
                            },
                            3),
                        false);
    }
    static rt::Dynamic shown(ui::SelectPlayer& w) { return w.state->localPlayers->items.at(size_t(w.index)); }
    static bool heldByIcons(const rt::Ref<platform::Image>& image) {
        for (const rt::Dynamic& i : game::Main::icons->items)
            if (i.as<platform::Image>() == image.get()) return true;
        return false;
    }

    rt::Ref<quonda::controls::ControlsHandler> hub;
    rt::Ref<world::GameState> state;
    std::vector<rt::Ref<ui::SubContainer>> panels;
    std::vector<rt::Ref<ui::SelectPlayer>> windows;
    int completed = 0;
    struct Update {
        rt::Dynamic storage, model, texture;
    };
    std::vector<Update> updates;
};

// Browsing walks the game's characters and then the player's new one, passes over what
// another slot holds, gives no character past either end and starts again from the other.
TEST_F(SelectPlayerTest, BrowsingSkipsHeldCharactersAndPassesThroughNoCharacter) {
    state = game(3, 0);
    const rt::Dynamic a = state->players->items[0], b = state->players->items[1], c = state->players->items[2];
    ui::SelectPlayer& first = join(0);
    EXPECT_EQ(shown(first).asObject(), a.asObject()) << "opening takes the first character nobody holds";
    EXPECT_TRUE(first.newPlayer.isNull());
    ui::SelectPlayer& second = join(1);
    EXPECT_EQ(shown(second).asObject(), b.asObject()) << "one held by another slot is passed over";
    first.setPlayer(rt::Dynamic());
    first.onEmptySelect();
    const rt::Dynamic mine = first.newPlayer;
    ASSERT_FALSE(mine.isNull()) << "confirming without a character makes a new one";
    EXPECT_EQ(shown(first).asObject(), mine.asObject());
    struct Step {
        int dx, dy;
        rt::Dynamic expected;
    } steps[] = {
        {1, 0, rt::Dynamic()}, {1, 0, a},  {1, 0, c},  {0, 1, c},   {0, -1, c},
        {1, 0, mine},          {-1, 0, c}, {-1, 0, a}, {-1, 0, {}}, {-1, 0, mine},
    };
    int n = 0;
    for (const Step& s : steps) {
        first.clickables->moveSelection(s.dx, s.dy);
        const rt::Dynamic now = shown(first);
        EXPECT_TRUE(s.expected.isNull() ? now.isNull() : now.isObject() && now.asObject() == s.expected.asObject())
            << "step " << n << " (" << s.dx << ", " << s.dy << ")";
        ++n;
    }
    EXPECT_EQ(shown(second).asObject(), b.asObject()) << "browsing changes only its own slot";
    EXPECT_EQ(first.clickables->selected.get(), nullptr) << "direction input never moves the focus";

    // Without earlier characters, left and right alternate between the new one and none.
    first.state->players->items.clear();
    second.setPlayer(rt::Dynamic());
    first.setPlayer(mine);
    std::vector<bool> none;
    for (int dx : {1, 1, -1, -1}) {
        first.onMove(dx, 0);
        none.push_back(shown(first).isNull());
    }
    EXPECT_EQ(none, (std::vector<bool>{true, false, true, false}));
}

// Confirming needs a character in every slot; without one of its own the player makes a
// new one, and while another slot is empty a single warning shows.
TEST_F(SelectPlayerTest, TheGameBeginsOnAConfirmationOnceEverySlotHasACharacter) {
    state = game(1, 0);
    ui::SelectPlayer& first = join(0);
    ui::SelectPlayer& second = join(1);
    second.setPlayer(rt::Dynamic());
    first.setPlayer(rt::Dynamic());
    const rt::Dynamic earlier = first.newPlayer;

    first.onEmptySelect();
    EXPECT_EQ(completed, 0) << "confirming without a character makes one instead";
    ASSERT_FALSE(shown(first).isNull());
    EXPECT_NE(first.newPlayer.asObject(), earlier.asObject()) << "the further new character replaces the first";

    first.onEmptySelect();
    EXPECT_EQ(completed, 0);
    auto* warning = first.warningPopup.as<quonda::display::DisplayObject>();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->stage);
    first.onEmptySelect();
    EXPECT_EQ(first.warningPopup.asObject(), warning) << "no second warning while one shows";

    second.onMove(1, 0);  // the game's only character
    EXPECT_EQ(shown(second).asObject(), state->players->items[0].asObject());
    EXPECT_EQ(completed, 0) << "choosing is not confirming";
    second.onEmptySelect();
    EXPECT_EQ(completed, 1);
    // A second confirm before the game has begun does not begin it again.
    second.onEmptySelect();
    EXPECT_EQ(completed, 1);
}

// The portrait: the icon, the texture at the definition's size (kept while the size stays,
// replaced when it changes), the model hook and the campaign's elements, rebuilt on every
// change of character; closing releases both images.
TEST_F(SelectPlayerTest, ThePortraitFollowsTheCharacterAndItsImagesAreReleased) {
    state = game(0, 0);
    portraitOf("hero", "16 * 2", "64");
    portraitOf("scout", "32", "64");
    portraitOf("giant", "48", "64");
    auto matrix = definition<world::CharacterInfo>("character", "scout")->modelTransform;
    matrix->_set(12, 2.5);
    ui::SelectPlayer& w = join(0);
    ASSERT_TRUE(w.icon);
    EXPECT_EQ(w.icon->get_width(), ui::SelectPlayer::ICON_WIDTH);
    EXPECT_EQ(w.icon->get_height(), ui::SelectPlayer::ICON_HEIGHT);
    ASSERT_TRUE(w.texture);
    EXPECT_EQ(w.texture->get_width(), 32);
    EXPECT_EQ(w.texture->get_height(), 64);
    ASSERT_EQ(updates.size(), 1u);
    auto* hero = w.newPlayer.as<world::Player>();
    EXPECT_EQ(updates[0].storage.asObject(), hero->storage.get());
    EXPECT_EQ(updates[0].model.asObject(), w.models->items[0].asObject());
    EXPECT_EQ(updates[0].texture.asObject(), w.texture.get());
    EXPECT_EQ(shown(w).asObject(), w.newPlayer.asObject()) << "without characters a new one is made at once";
    // Opening first found no character to show, then the new one: two builds.
    EXPECT_EQ(w.offZ, 2) << "the campaign's elements run on every change";
    EXPECT_EQ(w.numChildren(), 2);
    EXPECT_EQ(w.clickables->clickables->list->length(), 1) << "the button takes the focus";

    const rt::Ref<platform::Image> first = w.texture;
    w.setPlayer(rt::Dynamic(character("scout")));
    EXPECT_EQ(w.texture.get(), first.get()) << "an equal size reuses the texture";
    auto* model = w.models->items[0].as<quonda::voxels::world::Model>();
    EXPECT_EQ(model->transform->_get(12), 2.5) << "the definition's model transform";
    w.setPlayer(rt::Dynamic(character("giant")));
    EXPECT_NE(w.texture.get(), first.get());
    EXPECT_EQ(w.texture->get_width(), 48);
    EXPECT_FALSE(heldByIcons(first)) << "the replaced texture is released";
    w.setPlayer(rt::Dynamic());
    EXPECT_EQ(updates.size(), 3u) << "no character, no model";
    EXPECT_EQ(w.offZ, 5);
    EXPECT_EQ(w.numChildren(), 2) << "the elements are built anew, not added to the old ones";
    EXPECT_EQ(w.clickables->clickables->list->length(), 1);

    const rt::Ref<platform::Image> icon = w.icon, texture = w.texture;
    w.remove();
    EXPECT_FALSE(w.icon);
    EXPECT_FALSE(w.texture);
    EXPECT_FALSE(heldByIcons(icon));
    EXPECT_FALSE(heldByIcons(texture));
}

// A model hook that empties the window's model list: the portrait is placed and drawn with
// the model it handed the hook.
TEST_F(SelectPlayerTest, AModelHookMayEmptyTheModelList) {
    state = game(0, 0);
    portraitOf("scout", "32", "64");
    auto scout = definition<world::CharacterInfo>("character", "scout");
    scout->modelTransform->_set(12, 2.5);
    ui::SelectPlayer& w = join(0);
    ui::SelectPlayer* self = &w;
    int hooked = 0;
    rt::writeMember(scout->params, "updateModel",
                    rt::makeFunction(
                        [self, &hooked](rt::Args) {
                            ++hooked;
                            self->models->items.clear();
                            return rt::Dynamic();
                        },
                        3),
                    false);
    w.setPlayer(rt::Dynamic(character("scout")));
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(w.models->length(), 0);
}

// What scripts hand the window is checked.
TEST_F(SelectPlayerTest, BadSlotsAndCharactersRaiseScriptErrors) {
    state = game(0, 0);
    auto panel = rt::make<ui::SubContainer>(0, nullptr);
    auto make = [&](int32_t slot) {
        return rt::make<ui::SelectPlayer>(rt::Ref<quonda::ui::Container>(panel.get()), state, rt::Dynamic(),
                                          rt::Dynamic(), slot);
    };
    for (int32_t slot : {-1, 4, 1 << 30}) EXPECT_THROW(make(slot), rt::ScriptException) << slot;
    EXPECT_EQ(state->localPlayers->length(), 0) << "a refused slot does not grow the list";
    ui::SelectPlayer& w = join(2);
    EXPECT_EQ(state->localPlayers->length(), 3);
    EXPECT_THROW(w.setPlayer(rt::Dynamic(state)), rt::ScriptException);
}

// A character whose definition asks for a texture no render target can have is still a
// choice: it takes the slot without texture or portrait, says so once, and the window keeps
// its elements; the next character gets its texture again.
TEST_F(SelectPlayerTest, ATextureSizeNoTargetCanHaveLeavesOnlyThePortraitOut) {
    state = game(0, 0);
    portraitOf("scout", "32", "64");
    ui::SelectPlayer& w = join(0);
    const size_t hooked = updates.size();
    const int32_t builds = w.offZ;
    portraitOf("broken", "100000", "64");
    lines.clear();
    const rt::Dynamic broken(character("broken"));
    EXPECT_NO_THROW(w.setPlayer(broken));
    EXPECT_EQ(shown(w).asObject(), broken.asObject());
    EXPECT_FALSE(w.texture);
    EXPECT_EQ(updates.size(), hooked) << "no texture to shape the model with";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("No texture for character broken"), std::string::npos) << lines[0];
    EXPECT_EQ(w.offZ, builds + 1);
    EXPECT_EQ(w.numChildren(), 2) << "the campaign's elements are there";
    w.setPlayer(rt::Dynamic(character("scout")));
    ASSERT_TRUE(w.texture);
    EXPECT_EQ(w.texture->get_width(), 32);
    EXPECT_EQ(updates.size(), hooked + 1);
}

// Cancelling asks first, over the whole window as every other question does (in the
// player's quarter, at its half scale, the question was small and dimmed the quarter
// alone); the question holds the asking player's input.
TEST_F(SelectPlayerTest, CancellingAsksOverTheWholeWindow) {
    state = game(0, 0);
    ui::SelectPlayer& w = join(0);
    auto& panel = *panels[0];
    const auto* device = panel.getControls().as<quonda::controls::IControls>();
    ASSERT_NE(device, nullptr);
    const int32_t held = const_cast<quonda::controls::IControls*>(device)->currentPriority();
    w.onCancel();
    int inPanel = 0;
    for (int32_t i = 0; i < panel.numChildren(); ++i)
        if (auto* layer = dynamic_cast<quonda::display::DisplayObjectContainer*>(panel.getChildAt(i).get()))
            for (int32_t j = 0; j < layer->numChildren(); ++j)
                if (dynamic_cast<quonda::ui::Prompt*>(layer->getChildAt(j).get())) ++inPanel;
    EXPECT_EQ(inPanel, 0);
    rt::Ref<quonda::ui::Prompt> prompt;
    for (int32_t i = 0; i < root->root->numChildren(); ++i)
        if (auto* p = dynamic_cast<quonda::ui::Prompt*>(root->root->getChildAt(i).get())) prompt = rt::Ref<quonda::ui::Prompt>(p);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->controls.get(), device);
    EXPECT_GT(const_cast<quonda::controls::IControls*>(device)->currentPriority(), held);
    ASSERT_TRUE(prompt->darken && prompt->darken->displayable);
    EXPECT_EQ(prompt->darken->parent.get(), root->root.get());
    const auto shade = prompt->darken->displayable->getBounds();
    EXPECT_DOUBLE_EQ(rt::toNumber(shade->width) * prompt->darken->get_scaleX(), root->_width);
    EXPECT_DOUBLE_EQ(rt::toNumber(shade->height) * prompt->darken->get_scaleY(), root->_height);
    // At the window's own scale, in its middle.
    EXPECT_DOUBLE_EQ(prompt->get_x(), (root->_width - prompt->size->x) * 0.5);
    EXPECT_EQ(completed, 0);
    prompt->remove();
}

// The load of a game with several players: each device that joins gets a choice window in
// its panel, and the game begins once every player has a character and one confirms.
TEST_F(SelectPlayerTest, TheLoadOpensAChoiceWindowInEveryJoinedPanel) {
    state = game(0, 0);
    auto handler = rt::make<game::DefaultLoadHandler>();
    int begun = 0;
    rt::Ref<quonda::adv::FullContainer> whole = quonda::adv::AdvApp::getFullContainer();
    handler->setPlayers(rt::Dynamic(rt::Ref<quonda::ui::Container>(whole.get())), state,
                        rt::makeFunction([&](rt::Args) {
                            ++begun;
                            return rt::Dynamic();
                        }));
    auto* join = handler->select.as<ui::SelectControllers>();
    ASSERT_NE(join, nullptr);
    for (int device = 0; device < 2; ++device) {
        hub->get_adaptive()->current = rt::make<quonda::controls::Controls>(hub->gamepadMapping, hub->keyNames);
        join->onInput(rt::Dynamic(rt::make<quonda::event::ObjectEvent>(rt::String("release"), rt::Dynamic("select"))));
    }
    ASSERT_EQ(handler->players->length(), 2);
    std::vector<rt::Ref<ui::SelectPlayer>> chosen;
    for (int32_t i = 0; i < 2; ++i) {
        chosen.push_back(handler->players->items[size_t(i)].asRef<ui::SelectPlayer>());
        ASSERT_TRUE(chosen.back()) << "the choice window of the game";
        EXPECT_EQ(chosen.back()->index, i);
        EXPECT_EQ(chosen.back()->container.get(), join->containers->items[size_t(i)].as<quonda::ui::Container>());
        EXPECT_TRUE(chosen.back()->stage);
        EXPECT_FALSE(chosen.back()->newPlayer.isNull());
    }
    chosen[1]->onEmptySelect();
    EXPECT_EQ(begun, 1);
    ASSERT_EQ(state->localPlayers->length(), 2);
    EXPECT_EQ(state->localPlayers->items[0].asObject(), chosen[0]->newPlayer.asObject());
    EXPECT_EQ(state->localPlayers->items[1].asObject(), chosen[1]->newPlayer.asObject());
    EXPECT_EQ(state->host.get(), state->localPlayers->items[0].asObject());
    handler->done();
    for (auto& w : chosen) {
        EXPECT_FALSE(w->stage);
        EXPECT_FALSE(w->icon) << "a closed window keeps no images";
    }
}

}  // namespace
