/*
 * Holds the game root's shared tables and its one-pixel built-in images, and hands the root's
 * functions to the layers that call back into it. The render, world and screen hosts receive
 * function pointers and addresses of the tables, while the data loader receives two script
 * functions, one that enters the element kinds and one that empties the registries. An image
 * request is answered from the built-in images first and only then from the mod files. A data
 * reset swaps in new tables and puts the built-in images back. The reflection at the end gives
 * scripts access to the same members by name.
 */
#include "game/Main.h"

#include <array>
#include <cstdint>

#include "game/DefaultLoadHandler.h"
#include "quonda/common/Assets.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/voxels/world/Materials.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/RenderHost.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "ui/MenuScreen.h"
#include "ui/PauseWindow.h"
#include "ui/ScreenHost.h"
#include "world/base/WorldHost.h"
#include "world/info/BaseInfo.h"
#include "world/info/GroundInfo.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/state/GameFlags.h"
#include "world/state/GameState.h"

namespace game {

bool& Main::error = world::GameFlags::error;
bool Main::NO_TEX = false;
// The Ref lives on the heap and is not deleted, and the static is only a reference to it, so no
// destructor of it runs at exit. Assigning to the static replaces the map inside that Ref, not the
// Ref.
rt::Ref<rt::StringMap>& Main::images = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());
rt::Ref<rt::StringMap>& Main::models = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());
rt::Ref<rt::StringMap>& Main::model_xmls = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());
rt::Ref<rt::ArrayObj>& Main::icons = *new rt::Ref<rt::ArrayObj>(rt::make<rt::ArrayObj>());
rt::Ref<render::DeferredRenderer>& Main::deferred = *new rt::Ref<render::DeferredRenderer>();
rt::Ref<render::MainShader>& Main::shaders = *new rt::Ref<render::MainShader>();
// Images own GPU textures, which must not be released while statics are torn down.
rt::Ref<platform::Image>& Main::black = *new rt::Ref<platform::Image>();
rt::Ref<platform::Image>& Main::white = *new rt::Ref<platform::Image>();
rt::Ref<platform::Image>& Main::no_normal = *new rt::Ref<platform::Image>();
rt::Ref<platform::Image>& Main::transparent = *new rt::Ref<platform::Image>();
rt::Ref<platform::Image>& Main::no_specular = *new rt::Ref<platform::Image>();
rt::Ref<platform::Image>& Main::glass = *new rt::Ref<platform::Image>();

namespace {

// Ties a name to the static that holds the image and to the colour of its single texel. The slot
// is a pointer, so the table can be built while the statics are still null and later reads
// whatever they hold.
struct BuiltinImage {
    const char* name;
    rt::Ref<platform::Image>* slot;
    std::array<uint8_t, 4> rgba;
};

// The table is built on the first call, which must come after the image statics above are
// initialised, because &Main::black is the address of the Ref that the static refers to.
// makeImages, resetImages and builtinImage all walk this table, so a further built-in image needs
// an entry here and a larger array size.
const std::array<BuiltinImage, 6>& builtinImages() {
    static const std::array<BuiltinImage, 6> table{{
        {"black", &Main::black, {0, 0, 0, 255}},
        {"white", &Main::white, {255, 255, 255, 255}},
        {"no_normal", &Main::no_normal, {127, 127, 255, 127}},
        {"transparent", &Main::transparent, {0, 0, 0, 0}},
        {"no_specular", &Main::no_specular, {127, 127, 255, 0}},
        {"glass", &Main::glass, {127, 127, 255, 255}},
    }};
    return table;
}

rt::Ref<platform::Image> onePixelImage(const std::array<uint8_t, 4>& rgba) {
    rt::Ref<platform::Image> image = platform::Image::create(1, 1);
    std::span<uint8_t> texels = image->lock();
    // Stops at the shorter of the two lengths, so a lock that gives fewer than four bytes is not
    // written past its end.
    for (size_t i = 0; i < rgba.size() && i < texels.size(); ++i) texels[i] = rgba[i];
    image->unlock();
    return image;
}

}  // namespace

// A repeated call creates no second set: a slot that is already filled keeps its image, so earlier
// holders and later ones share the same object.
void Main::makeImages() {
    for (const BuiltinImage& b : builtinImages())
        if (!*b.slot) *b.slot = onePixelImage(b.rgba);
    // The map exists from static initialisation on, but the static can be assigned, by scripts
    // too, and resetImages dereferences it without a check.
    if (!images) images = rt::make<rt::StringMap>();
    resetImages();
}

// Overwrites the built-in names with what the slots hold now and leaves the other entries alone.
// The images map must not be null here.
void Main::resetImages() {
    for (const BuiltinImage& b : builtinImages()) images->set(rt::String(b.name), rt::Dynamic(*b.slot));
}

// Looks in the slots, not in the images map, so an entry stored in the map under "white" does not
// change the answer. A known name also gives null while its slot is empty, and loadImage then
// treats it like an ordinary file name.
rt::Ref<platform::Image> Main::builtinImage(const rt::String& name) {
    for (const BuiltinImage& b : builtinImages())
        if (name == rt::String(b.name)) return *b.slot;
    return nullptr;
}

void Main::installDataHooks() {
    installScreenLookup();
    // The loader passes its table as the one argument. addActionEntries writes into that same map
    // through the shared reference, so nothing has to be returned.
    quonda::data::ModHandler::addActionEntries = rt::makeFunction(
        [](rt::Args a) {
            addActionEntries(rt::Ref<rt::StringMap>(rt::argOr(a, 0).as<rt::StringMap>()));
            return rt::Dynamic();
        },
        1);
    // Takes no arguments, and the empty Dynamic is just the null result of the script function.
    quonda::data::ModHandler::onReset = rt::makeFunction(
        [](rt::Args) {
            resetEntries();
            return rt::Dynamic();
        },
        0);
}

void Main::installRenderHost() {
    render::RenderHost::Hooks hooks;
    // The hooks get the address of the Ref, not the map in it. resetEntries assigns new maps to
    // images and models, and a hook that held the old map would go on reading the discarded
    // entries.
    hooks.images = &images;
    hooks.models = &models;
    hooks.shaders = &shaders;
    hooks.deferred = &deferred;
    hooks.builtinImage = &builtinImage;
    hooks.update = &update;
    hooks.getPrimitive = &getPrimitive;
    hooks.makeTexturedObject = &makeTexturedObject;
    render::RenderHost::install(hooks);
    installWorldHost();
    installScreenHost();
}

void Main::installWorldHost() {
    world::WorldHost::Hooks hooks;
    hooks.playSoundAt = &playSoundAt;
    hooks.getGameScreens = &getGameScreens;
    hooks.getScreenForPlayer = &getScreenForPlayer;
    hooks.isShiftDown = &isShiftDown;
    world::WorldHost::install(hooks);
}

void Main::installScreenHost() {
    ui::ScreenHost::Hooks hooks;
    hooks.makeIcon = &makeIcon;
    hooks.removeIcon = &removeIcon;
    // Passed by address as well, since the logo may still be null at this point and is filled in
    // once it has loaded.
    hooks.logo = &logo;
    hooks.loadState = &loadState;
    hooks.readHead = &readHead;
    // The screens pass separate callbacks while loadSlot takes a handler object, so each call
    // wraps its callbacks in a new DefaultLoadHandler.
    hooks.loadSlot = [](const rt::Dynamic& container, const rt::String& slot, const rt::Dynamic& onComplete,
                        const rt::Dynamic& onCancel, const rt::Ref<rt::ArrayObj>& containers,
                        const rt::Dynamic& onGenerate) {
        loadSlot(container, slot, rt::make<DefaultLoadHandler>(onComplete, onCancel, containers, onGenerate));
    };
    hooks.createPlayer = &createPlayer;
    hooks.setState = &setState;
    hooks.exportFile = &exportFile;
    // A save needs a root to report a result, so a null instance goes to checkNotNull. The
    // titleScreen hook below simply does nothing without one.
    hooks.saveGame = [](const rt::String& slot) { return rt::checkNotNull(getInstance().get())->saveGame(slot); };
    hooks.titleScreen = [] {
        if (rt::Ref<Main> root = getInstance()) root->titleScreen();
    };
    ui::ScreenHost::install(hooks);
}

// The method and line come from the caller, while the file part of the position is fixed,
// whichever member calls.
void Main::traceLine(const std::string& text, const char* method, int32_t line) {
    quonda::common::TraceOutput::trace(rt::Dynamic(text),
                                       quonda::common::TraceOutput::position("game/Main.cpp", line, "Main", method));
}

void Main::loadImage(const rt::String& base, const rt::String& name, const rt::Dynamic& callback) {
    // This test comes before NO_TEX because the built-in images need no file: with NO_TEX set,
    // "white" still arrives as an image, while a name outside the table gives null.
    if (rt::Ref<platform::Image> b = builtinImage(name)) {
        rt::call(callback, {rt::Dynamic(b)});
        return;
    }
    if (NO_TEX) {
        // The callback still runs, with null, so a caller that continues its work there is not
        // left waiting.
        rt::call(callback, {rt::Dynamic()});
        return;
    }
    // The callback is handed on to the cache, so it may run after loadImage has returned, unlike
    // in the two cases above.
    quonda::common::Assets::loadImageCached(quonda::data::ModHandler::getResource(base, name), callback);
}

// Reached through ModHandler::onReset and by name from scripts. The deferred renderer, the shaders
// and the built-in image slots are not touched, so those objects carry over from one data load to
// the next.
void Main::resetEntries() {
    world::GroundInfo::clear();
    world::BaseInfo::map = nullptr;
    quonda::particles::ParticleInfo::map = nullptr;
    quonda::voxels::world::Materials::reset();
    world::Item::defaultItemInfo = nullptr;
    // A new map instead of a cleared one: whoever still holds the old map keeps its entries. The
    // new map starts empty, so resetImages must follow to make the built-in names available again.
    images = rt::make<rt::StringMap>();
    resetImages();
    models = rt::make<rt::StringMap>();
    model_xmls = rt::make<rt::StringMap>();
    // The icons are unloaded before their list is replaced, because dropping the list alone would
    // not unload an image that something else still holds. Entries that are not images are
    // skipped, and so is a null list.
    if (icons)
        for (const rt::Dynamic& v : icons->items)
            if (auto* image = v.as<platform::Image>()) image->unload();
    icons = rt::make<rt::ArrayObj>();
    ui::MenuScreen::resetOptions();
    ui::PauseWindow::resetOptions();
    // The data reset gave formatted text a new, empty tag table.
    installTextMappings();
}

void Main::reflect(rt::ClassBuilder<Main>& c) {
    using M = Main;
    // The strings are the names scripts use, so a C++ member can be renamed freely while its
    // string stays the same. A function pointer carries no default arguments, so the braces after
    // some methods repeat those of the header, such as loop false, scale 1.0 and volume 1.0 for
    // playSoundAt, and must be changed together with them.
    c.name("Main")
        .parent<quonda::adv::AdvApp>()
        .ctor<rt::Dynamic, rt::Dynamic>({rt::Dynamic(), rt::Dynamic()})
        // The one instance's game, screen and camera screens, by name on the instance and the class.
        .computedField("state", &M::get_state, &M::set_state)
        .computedField("screen", &M::get_screen, &M::set_screen)
        .computedField("game_screens", &M::get_game_screens, &M::set_game_screens)
        .staticField("error", &Main::error)
        .staticField("state", &Main::state)
        .staticField("game_screens", &Main::game_screens)
        .staticFieldReadOnly("logo", &Main::logo)
        // start-up, screens and the course of a game
        .method("splash", &M::splash)
        .method("setScreen", &M::setScreen)
        .staticMethod("getScreenForPlayer", &Main::getScreenForPlayer)
        .method("getPlayerForScreen", &M::getPlayerForScreen)
        .method("enter_frame", &M::enter_frame)
        .method("resize", &M::resize)
        .method("getUILayer", &M::getUILayer)
        .method("getTransitionLayer", &M::getTransitionLayer)
        .method("getRootContainer", &M::getRootContainer)
        .method("clear", &M::clear)
        .method("titleScreen", &M::titleScreen)
        .method("gameOver", &M::gameOver)
        .method("startGame", &M::startGame)
        .method("endGame", &M::endGame)
        .method("saveGame", &M::saveGame)
        .method("prepareReload", &M::prepareReload)
        .method("reload", &M::reload)
        // focus, keys and the console
        .method("gain_focus", &M::gain_focus)
        .method("lose_focus", &M::lose_focus)
        .method("keyUp", &M::keyUp)
        .method("updateVars", &M::updateVars)
        .method("createVariables", &M::createVariables)
        .method("updateDevConsole", &M::updateDevConsole)
        .method("reopenDevConsole", &M::reopenDevConsole)
        .method("getLocalState", &M::getLocalState)
        .method("createPreloader", &M::createPreloader)
        .method("createHandler", &M::createHandler)
        // the game update
        // Scripts run only inside a started program (or a tool with no platform to hand
        // over), and one run starts one platform: by name the entry changes nothing.
        .staticMethod("main", +[] {})
        .staticMethod("update", &M::update)
        .staticMethod("__handleAnimated", &M::handleAnimated_)
        .staticMethod("getGameScreens", &M::getGameScreens)
        .staticMethod("isKeyboard", &M::isKeyboard)
        .staticMethod("isShiftDown", &M::isShiftDown)
        .staticMethod("isCtrlDown", &M::isCtrlDown)
        .staticMethod("getInstance", &M::getInstance)
        .staticMethod("resetAll", &M::resetAll)
        // helpers
        .staticMethod("getDblFace", &M::getDblFace)
        // Makes dbl_face afresh; whoever holds the previous one keeps it.
        .staticMethod("makeDblFace", +[] {
            // The field is cleared first so that getDblFace cannot hand back the previous value.
            Main::dbl_face = rt::Dynamic();
            Main::getDblFace();
        })
        .staticMethod("setSphereVertex", &M::setSphereVertex)
        .staticMethod("makeTexturedObject", &M::makeTexturedObject, {rt::Dynamic(true)})
        .staticMethod("playSoundAt", &M::playSoundAt, {rt::Dynamic(false), rt::Dynamic(1.0), rt::Dynamic(1.0)})
        .staticMethod("getTmpVec3", &M::getTmpVec3)
        .staticMethod("getTextTemplate", &M::getTextTemplate)
        .staticMethod("floatArrayGet", &M::floatArrayGet)
        .staticMethod("reversePath", &M::reversePath)
        .staticFieldReadOnly("dbl_face", &M::dbl_face)
        .staticField("NO_TEX", &Main::NO_TEX)
        .staticField("images", &Main::images)
        .staticField("models", &Main::models)
        .staticFieldReadOnly("model_xmls", &Main::model_xmls)
        .staticField("icons", &Main::icons)
        .staticField("deferred", &Main::deferred)
        .staticField("shaders", &Main::shaders)
        .staticField("black", &Main::black)
        .staticField("white", &Main::white)
        .staticField("glass", &Main::glass)
        .staticFieldReadOnly("no_normal", &Main::no_normal)
        .staticFieldReadOnly("transparent", &Main::transparent)
        .staticFieldReadOnly("no_specular", &Main::no_specular)
        .staticMethod("loadImage", &Main::loadImage)
        .staticMethod("getObjectRenderable", &Main::getObjectRenderable)
        .staticMethod("getPrimitive", &Main::getPrimitive)
        .staticFieldReadOnly("PRIMITIVES", &Main::PRIMITIVES)
        .staticMethod("resetEntries", &Main::resetEntries)
        .staticMethod("resetImages", &Main::resetImages)
        .staticMethod("addActionEntries", &Main::addActionEntries);
    // These calls add to the same builder, so their names land on the one script class beside the
    // list above.
    reflectSaves(c);
    reflectArchive(c);
    reflectDisplays(c);
    reflectNames(c);
}

}  // namespace game
