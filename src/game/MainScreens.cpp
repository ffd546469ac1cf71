// The game root's screens: the current screen, the camera screens it holds, the lookups
// between players and their screens, and the per-frame and resize hooks.

#include "game/Main.h"
#include "game/RunOutput.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/ui/Container.h"
#include "quonda/voxels/world/Materials.h"
#include "render/AreaRenderer.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/Values.h"
#include "ui/CameraScreen.h"
#include "ui/GameScreen.h"
#include "ui/IScreen.h"
#include "ui/MenuScreen.h"
#include "ui/SplitScreen.h"
#include "world/state/GameState.h"

namespace game {

rt::Dynamic& Main::state = *new rt::Dynamic();
rt::Ref<rt::ArrayObj>& Main::game_screens = *new rt::Ref<rt::ArrayObj>();
rt::Dynamic& Main::screen = *new rt::Dynamic();

namespace {

const rt::ArrayObj* runningLocalPlayers() {
    auto* running = Main::state.as<world::GameState>();
    return running ? running->localPlayers.get() : nullptr;
}

// The name a screen change prints: what kind of screen shows, as a player would call it.
std::string screenName(const rt::Dynamic& shown) {
    if (auto* menu = shown.as<ui::MenuScreen>()) return menu->isTitle ? "title" : "menu";
    if (shown.as<ui::SplitScreen>()) return "split";
    if (shown.as<ui::GameScreen>()) return "game";
    if (shown.as<ui::CameraScreen>()) return "camera";
    const rt::ClassInfo* kind = shown.isObject() ? shown.asObject()->classInfo() : nullptr;
    return kind ? kind->shortName() : "other";
}

}  // namespace

rt::Dynamic Main::getScreenForPlayer(const rt::Dynamic& player) {
    if (player.isNull() || !game_screens) return rt::Dynamic();
    const rt::ArrayObj* local = runningLocalPlayers();
    for (const rt::Dynamic& entry : std::vector<rt::Dynamic>(game_screens->items)) {
        // Game screens are the entries that show an object; other entries are passed over.
        if (!entry.isObject() || (!rt::hasMember(entry, "object") && !entry.as<ui::GameScreen>())) continue;
        // By name: a script's screen entry may be any object with object and playerIndex.
        if (rt::readMember(entry, "object", true).asObject() == player.asObject()) return entry;
        const rt::Dynamic index = rt::readMember(entry, "playerIndex", true);
        if (!local || !index.isNumber()) continue;
        const int32_t i = rt::toInt(index);
        if (i >= 0 && i < local->length() && local->items[size_t(i)].asObject() == player.asObject()) return entry;
    }
    return rt::Dynamic();
}

void Main::installScreenLookup() {
    world::GameState::screenLookup =
        rt::makeFunction([](rt::Args a) { return getScreenForPlayer(rt::argOr(a, 0)); }, 1);
}

rt::Dynamic Main::getPlayerForScreen(const rt::Dynamic& gameScreen) {
    auto* shown = gameScreen.as<ui::GameScreen>();
    const rt::ArrayObj* local = runningLocalPlayers();
    if (!shown || !local) return rt::Dynamic();
    const int32_t i = shown->playerIndex;
    return i >= 0 && i < local->length() ? local->items[size_t(i)] : rt::Dynamic();
}

void Main::setScreen(const rt::Dynamic& next) {
    if (!game_screens) game_screens = rt::make<rt::ArrayObj>();
    if (!screen.isNull()) {
        const rt::Dynamic old = screen;
        screen = rt::Dynamic();
        game_screens->items.clear();
        if (auto* s = old.as<ui::IScreen>()) s->destroyScreen(rt::Dynamic(root));
        render::AreaRenderer::clearIconTextures();
    }
    if (next.isNull()) return;
    screen = next;
    RunOutput::detail("screen " + screenName(next));
    // The old screen's destruction may have run scripts that cleared the list.
    rt::ArrayObj& list = rt::scratch(game_screens);
    if (next.as<ui::CameraScreen>()) {
        list.items.push_back(next);
    } else if (auto* split = next.as<ui::SplitScreen>()) {
        if (split->screens)
            for (const rt::Dynamic& s : split->screens->items) list.items.push_back(s);
    }
    if (auto* s = next.as<ui::IScreen>()) {
        platform::Window* window = platform::Window::get(0);
        s->resize(window ? window->get_width() : getWidth(), window ? window->get_height() : getHeight());
        s->initScreen(rt::Dynamic(root));
    }
}

void Main::enter_frame(const rt::Dynamic&) {
    quonda::voxels::world::Materials::updateTexture();
}

// The cameras follow their players' eyes when the view is drawn; the tools aim and the
// walk steers along the camera, so a run that skips drawing places them all the same.
void Main::undrawnFrame() {
    if (!game_screens) return;
    for (const rt::Dynamic& s : game_screens->items)
        if (auto* screen = s.as<ui::GameScreen>(); screen && !screen->object.isNull()) screen->placeEye(true);
}

// The first frame of a game that started is told of once the player can see it.
void Main::drawnFrame() {
    if (RunOutput::takeFirstFrame()) platform::System::afterPresent(&RunOutput::printFirstFrame);
}

void Main::resize(int32_t width, int32_t height) {
    if (auto* s = screen.as<ui::IScreen>()) s->resize(width, height);
    AdvApp::resize(width, height);
}

rt::Dynamic Main::getRootContainer() {
    if (screen.as<quonda::ui::Container>()) return screen;
    return rt::Dynamic(getFullContainer());
}

void Main::clear() {
    endGame();
    AdvApp::clear();
}

}  // namespace game
