// The game root's start-up: the program entry, the constructor and splash.

#include <exception>

#include "game/Main.h"
#include "platform/System.h"
#include "platform/SystemOptions.h"
#include "quonda/achievement/Achievements.h"
#include "quonda/adv/ModUploadWindow.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/Event.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/KeyRenderer.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "quonda/voxels/world/Materials.h"
#include "render/Bloom.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "ui/MyController.h"
#include "ui/MyXMLWindow.h"

namespace game {

rt::Ref<platform::Image>& Main::logo = *new rt::Ref<platform::Image>();

namespace {

constexpr int32_t kWindowWidth = 1280;
constexpr int32_t kWindowHeight = 720;
constexpr double kTextSpeed = 24;

rt::Ref<rt::ArrayObj> workshopTags() {
    std::vector<rt::Dynamic> tags;
    for (const char* t :
         {"Items", "Areas", "Enemies", "Structures", "Vehicles", "Campaigns", "Art", "Music", "Translation", "Space"})
        tags.emplace_back(t);
    return rt::makeArray(std::move(tags));
}

// "text_speed" is a Float32 entry; any other form is replaced by the default.
void settleTextSpeed() {
    if (!quonda::adv::AdvApp::settings) return;
    rt::Ref<quonda::common::Data> entry = quonda::adv::AdvApp::settings->get(rt::String("text_speed"));
    if (entry && !entry->isFloat()) entry->setFloat(rt::Dynamic(kTextSpeed));
}

void settleTexScale() {
    rt::Ref<quonda::voxels::renderer::Vec2>& scale = quonda::voxels::world::Materials::texScale();
    if (!scale) return;
    if (scale->x != 0.5 || scale->y != 0.5) {
        scale->x = 0.5;
        scale->y = 0.5;
        scale->update();
    }
}

// A static method of a class as the function value a script reads from the class, which
// shows as that member ("<function getElement>").
// By name: the value is the class's script binding itself.
rt::Dynamic staticMethodValue(const rt::ClassInfo* c, const char* name) {
    return c ? rt::readMember(c->classValue(), name, false) : rt::Dynamic();
}

}  // namespace

// The item and material tags of formatted text draw through the game root's displays.
void Main::installTextMappings() {
    rt::StringMap* map = quonda::text::TileFormattedText::MAPPING.get();
    if (!map) return;
    // By name: the tags hold the script bindings of the displays, as a script reads them.
    map->set(rt::String("item"), staticMethodValue(Main::staticClassInfo(), "getItemDisplay"));
    map->set(rt::String("material"), staticMethodValue(Main::staticClassInfo(), "getMaterialDisplay"));
}

platform::SystemOptions Main::startOptions(bool verticalSync, bool headless) {
    platform::SystemOptions options;
    options.title = "quonda";
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    options.headless = headless;
    options.framebuffer.verticalSync = verticalSync;
    options.framebuffer.depthBits = 0;
    options.framebuffer.stencilBits = 0;
    return options;
}

void Main::main(const platform::SystemOptions& options, bool noTextures) {
    render::Bloom::init();
    if (noTextures) NO_TEX = true;
    // The loads may complete after a short run has already ended; then, and when a root
    // already exists, nothing is made: there is one game root per run.
    const rt::Dynamic create = rt::makeFunction(
        [](rt::Args a) {
            if (platform::System::isRunning() && !Application::getInstance())
                rt::make<Main>(rt::argOr(a, 0), rt::argOr(a, 1));
            return rt::Dynamic();
        },
        2);
    beginWith(options, rt::String(FONT_PATH), rt::String(KEYBOARD_PATH), create);
}

Main::Main(rt::Dynamic font, rt::Dynamic keyboard) : AdvApp(font, keyboard) {
    // The key-icon sheet the base constructor loads gets mipmaps; the base has already
    // asked for it by now, so the entry is in place before the sheet's load completes.
    if (auto* mipmaps = quonda::common::Assets::generateMipmaps.as<rt::StringMap>())
        mipmaps->set(rt::String("data/ui/keys.png"), rt::Dynamic(true));
    if (!game_screens) game_screens = rt::make<rt::ArrayObj>();
    backgroundDepth = rt::Dynamic(1.0);
    quonda::ui::KeyRenderer::WIDTH = 48;
    // By name: Main.getElement is MyXMLWindow's own script binding, as a script reads it.
    const rt::Dynamic windowElements = staticMethodValue(ui::MyXMLWindow::staticClassInfo(), "getElement");
    if (!windowElements.isNull()) getElement = windowElements;
    quonda::ui::ModUploadWindow::TAGS = workshopTags();
    try {
        makeImages();
        quonda::text::TextFormat::COLOR = 0xFFFFFF;
        quonda::text::TextFormat::SIZE = 24;
        installTextMappings();
        quonda::common::Lang::parse = rt::makeFunction(
            [](rt::Args a) {
                return rt::Dynamic(quonda::common::Lang::escapeSpecialChars(rt::argToString(rt::argOr(a, 0))));
            },
            1);
        settleTextSpeed();
        settleTexScale();
        quonda::ui::CloseButton::CLOSE_TEXT() =
            rt::make<quonda::common::mutable_::Static>(rt::Dynamic(rt::String("X")));
        quonda::ui::ClickableHandler::ALT_SELECT = rt::Dynamic(rt::String("jump"));
        installDataHooks();
        quonda::common::Assets::loadImageCached(rt::String("data/ui/logo.png"),
                                                rt::makeFunction(
                                                    [](rt::Args a) {
                                                        logo = rt::argOr(a, 0).asRef<platform::Image>();
                                                        return rt::Dynamic();
                                                    },
                                                    1));
        resetImages();
        start();
    } catch (...) {
        throwCriticalError(rt::currentErrorValue());
    }
}

void Main::splash() {
    rt::make<ui::MyController>(settings);
    AdvApp::splash();
    if (rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance())
        hub->get_adaptive()->addEventListener(rt::String("release"), rt::bindMethod(this, &Main::keyUp), 1000);
    addEventListener(rt::String("enterFrame"), rt::Dynamic(rt::bindMethod(this, &Main::enter_frame)), 0);
    addEventListener(rt::String("update"),
                     rt::Dynamic(rt::makeFunction(
                         [](rt::Args a) {
                             update(rt::argOr(a, 0));
                             return rt::Dynamic();
                         },
                         1)),
                     -100);
    titleScreen();
    // It makes itself the instance.
    rt::make<quonda::achievement::Achievements>(settings);
    platform::System::notifyOnDropFiles([](const std::string& path) { dropFile(rt::String(path)); });
}

}  // namespace game
