/*
 * The constructor prepares the script variables, then adds the option menu, the version lines and
 * the scripted buttons, and runs the "init" event last, so that its script finds them in place.
 * What the title definition supplies is read through viewOf, and without a definition each reader
 * falls back to a default or does nothing. The button conditions and the script events share
 * `vars`, which lives until destroyScreen drops it. The two static option lists belong to no
 * single screen: entries pair up by index, and MenuWindow looks functions up in the same way.
 */
#include "ui/MenuScreen.h"

#include <algorithm>

#include "platform/Framebuffer.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvXMLWindow.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Tooltip.h"
#include "quonda/ui/XMLWindow.h"
#include "render/AreaRenderer.h"
#include "render/FrameOutput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "ui/MenuOptions.h"
#include "ui/MyXMLWindow.h"
#include "world/area/Area.h"
#include "world/info/XmlRead.h"

namespace ui {

// Both references bind to heap objects that are not deleted, so the lists stay usable while other
// statics are torn down at exit. They start out null, and ensureMenuScreenOptions fills them.
rt::Ref<rt::ArrayObj>& MenuScreen::OPTIONS = *new rt::Ref<rt::ArrayObj>();
rt::Ref<rt::ArrayObj>& MenuScreen::FUNCTIONS = *new rt::Ref<rt::ArrayObj>();

namespace {

// One null list resets both, which keeps ids and functions paired. A list that was merely emptied
// is not null and stays empty.
void ensureMenuScreenOptions() {
    if (!MenuScreen::OPTIONS || !MenuScreen::FUNCTIONS) MenuScreen::resetOptions();
}

// Gives null when the value is null or no XML view, so callers test the pointer before use.
quonda::eventscript::IXml* viewOf(const rt::Dynamic& xml) {
    return xml.as<quonda::eventscript::IXml>();
}

}  // namespace

MenuScreen::MenuScreen(rt::Dynamic renderer_, rt::Dynamic xml_, bool showVersion)
    : CameraScreen(rt::Dynamic(), std::move(renderer_)), isTitle(showVersion) {
    // The view layer grades the background's colours.
    addChild(rt::make<quonda::lerp::LerpSprite>().get());
    // The screen holds `vars` and `vars` holds the screen under "this"; destroyScreen ends that
    // loop by clearing `vars`. "area" is set only when there is a background renderer, so scripts
    // cannot count on it.
    vars = quonda::eventscript::EventHandler::createVariables();
    if (areaView) vars->set(rt::String("area"), world());
    vars->set(rt::String("camera"), rt::Dynamic(camera));
    vars->set(rt::String("this"), rt::Dynamic(rt::Ref<MenuScreen>(this)));
    // Must come before the menu is made: menuOptions and showLogo read this member, and while it
    // is null they give the default options and a visible logo.
    xml = std::move(xml_);
    auto menu = rt::make<MenuOptions>(rt::Ref<MenuScreen>(this), menuOptions(), showLogo());
    addDisplay(rt::Dynamic(menu), OVER_VIEW);
    if (showVersion) addVersionLines();
    addTitleButtons(menu);
    runEvent(rt::String("init"));
}

rt::Dynamic MenuScreen::world() const {
    render::AreaRenderer* r = areaView.get();
    return r ? r->area : rt::Dynamic();
}

rt::Ref<rt::ArrayObj> MenuScreen::menuOptions() {
    auto list = rt::make<rt::ArrayObj>();
    quonda::eventscript::IXml* view = viewOf(xml);
    const rt::String text = view ? view->get(rt::String("options")) : rt::String();
    // A title that names no options offers the four of every title.
    if (text.isNull()) {
        for (const char* id : {"play", "multiplayer", "menu", "exit"}) list->items.emplace_back(id);
        return list;
    }
    // Splits at commas without trimming. "play,exit" finds a comma at 4, takes "play", goes on
    // from 5 and takes the rest as "exit". Spaces stay part of an id, and a trailing comma adds an
    // empty one.
    const std::string all = text.str();
    size_t from = 0;
    while (true) {
        const size_t comma = all.find(',', from);
        list->items.emplace_back(rt::String(all.substr(from, comma == std::string::npos ? comma : comma - from)));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return list;
}

bool MenuScreen::showLogo() {
    quonda::eventscript::IXml* view = viewOf(xml);
    if (!view) return true;
    const rt::String logo = view->get(rt::String("logo"));
    // Only the exact text "false" hides the logo; "False" or "0" leaves it showing.
    return logo.isNull() || logo.view() != "false";
}

void MenuScreen::addVersionLines() {
    const rt::Ref<rt::StringMap>& infos = quonda::data::ModHandler::modInfo;
    const rt::Dynamic core =
        infos ? infos->get(quonda::data::ModHandler::modNameToId(rt::String("core"))) : rt::Dynamic();
    auto* info = core.as<quonda::data::ModInfo>();
    // A missing core pack, or one without a version, still gets a line, reading "0.0.0".
    const rt::String version = info && !info->version.isNull() ? info->version : rt::String("0.0.0");
    const rt::Ref<quonda::ui::Container> self(this);
    right = rt::make<quonda::display::DisplayObjectContainer>();
    quonda::ui::Tooltip::draw(self, right, rt::make<quonda::common::mutable_::Static>(rt::Dynamic(version)), 0xFFFFFF,
                              nullptr, false, false, 2);
    // Only the height is set here; the horizontal position comes from resize. The offsets 150 and
    // 180 appear there as well and have to change together.
    right->set_y(_height - 150);
    addDisplay(rt::Dynamic(right), OVER_VIEW);
    // A versionCheck that starts with "http" is not shown as a message, so `center` stays null, as
    // it does without a pack or a text.
    if (!info || info->versionCheck.isNull() || info->versionCheck.view().starts_with("http")) return;
    center = rt::make<quonda::display::DisplayObjectContainer>();
    quonda::ui::Tooltip::draw(self, center,
                              rt::make<quonda::common::mutable_::Static>(rt::Dynamic(info->versionCheck)));
    center->set_y(_height - 180);
    addDisplay(rt::Dynamic(center), OVER_VIEW);
}

// Each "button" element goes through its optional "if" condition, is built, is stored under its
// name and then joins the menu. The name is stored within the loop, so the conditions and scripts
// of buttons handled later can refer to it.
void MenuScreen::addTitleButtons(const rt::Ref<MenuOptions>& menu) {
    quonda::eventscript::IXml* view = viewOf(xml);
    if (!view) return;
    auto locals = rt::make<script::Locals>();
    const rt::Dynamic factory = quonda::ui::XMLWindow::elementFactory();
    for (const rt::Dynamic& entry : world::XmlRead::drain(view->elementPathsNamed(rt::String("button")))) {
        auto* element = entry.as<quonda::eventscript::IXml>();
        if (!element) continue;
        if (element->exists(rt::String("if"))) {
            rt::Dynamic result;
            try {
                result = quonda::eventscript::EventHandler::executeViewOrThrow(element, rt::String("if"), vars, locals);
            } catch (const rt::ScriptException&) {
                // A condition that throws is reported and counts as null, which drops this one
                // button while the loop goes on.
                quonda::eventscript::EventHandler::reportScriptError(element->get(rt::String("if")));
                result = rt::Dynamic();
            }
            // The result has to be a real boolean true. A number such as 1, a string or null
            // leaves the button out.
            if (!(result.isBool() && result.asBool())) continue;
        }
        const rt::Dynamic button = quonda::adv::AdvXMLWindow::buttonFromXml(
            rt::Dynamic(rt::Ref<MenuScreen>(this)), rt::Ref<quonda::eventscript::IXml>(element), vars, locals, factory,
            rt::Dynamic(), nullptr);
        const rt::String name = element->get(rt::String("name"));
        if (!name.isNull()) vars->set(name, button);
        // The buttons join the title menu, and its focus list when they take the focus.
        if (auto* node = button.as<quonda::display::DisplayObject>()) menu->addChild(node);
        if (rt::Ref<quonda::ui::Clickable> clickable = button.asRef<quonda::ui::Clickable>())
            menu->addClickable(clickable);
    }
}

void MenuScreen::runEvent(const rt::String& name, const rt::Dynamic& onComplete, const rt::String& varName,
                          const rt::Dynamic& varValue) {
    quonda::eventscript::IXml* view = viewOf(xml);
    if (!view || !vars) {
        // With no definition, or after destroyScreen, no script can run. The callback is then
        // called before runEvent returns, so a caller that waits for it is not left hanging.
        if (!onComplete.isNull()) rt::call(onComplete, {});
        return;
    }
    const rt::Dynamic self(rt::Ref<MenuScreen>(this));
    quonda::adv::AdvApp::runEvent(self, name, rt::Ref<quonda::eventscript::IXml>(view), self, onComplete, vars, varName,
                                  varValue);
}

void MenuScreen::initScreen(const rt::Dynamic& container) {
    CameraScreen::initScreen(container);
    if (auto* a = world().as<world::Area>()) a->init();
}

void MenuScreen::destroyScreen(const rt::Dynamic& container) {
    CameraScreen::destroyScreen(container);
    // world() reads the area through areaView, so this has to happen before areaView is cleared;
    // afterwards world() gives null and the area would not be destroyed.
    if (auto* a = world().as<world::Area>()) a->destroy();
    areaView = nullptr;
    vars = nullptr;
    camera = nullptr;
}

void MenuScreen::resize(int32_t w, int32_t h) {
    CameraScreen::resize(w, h);
    // Both lines are optional. With _width 1280 and _height 720 the version line goes to 1240, 570
    // and the message line to 640, 540. The script event follows, so a "resize" script can still
    // move them.
    if (right) {
        right->set_x(_width - 40);
        right->set_y(_height - 150);
    }
    if (center) {
        center->set_x(_width * 0.5);
        center->set_y(_height - 180);
    }
    runEvent(rt::String("resize"));
}

// The scripts move the camera through "camera"; the screen only draws what it sees.
void MenuScreen::drawScreen(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) {
    render::AreaRenderer* r = areaView.get();
    auto* view = viewLayer();
    // The background needs the renderer, the target, the view layer and the camera. If one is
    // missing, for example the camera after destroyScreen, only the children are drawn.
    if (r && g && view && camera) {
        r->render(rt::Dynamic(render::FrameOutput::of(g)), camera.get(), view->getWorldColor(), rt::Dynamic(),
                  rt::Dynamic(bounds));
    }
    renderChildren(g, blend);
}

void MenuScreen::showWindow(const rt::Dynamic& container, const rt::String& id) {
    const rt::Dynamic element = quonda::data::ModHandler::getWindow(id);
    auto* view = element.as<quonda::eventscript::IXml>();
    auto* region = container.as<quonda::ui::Container>();
    // An unknown window id, or a container of another type, opens nothing and raises no error.
    if (!view || !region) return;
    const rt::String skinName = view->get(rt::String("ui"));
    const rt::Dynamic skin =
        quonda::data::ModHandler::getWindowUI(skinName.isNull() ? rt::String("default") : skinName);
    const auto window =
        rt::make<MyXMLWindow>(rt::Ref<quonda::ui::Container>(region), skin, rt::Ref<quonda::eventscript::IXml>(view),
                              rt::Dynamic(), true, quonda::eventscript::EventHandler::createVariables(), nullptr, true);
    region->addDisplay(rt::Dynamic(window), UI);
}

// Puts the id and its function at the same index. From options, mods, close, adding "a" gives
// options, a, mods, close, and adding "b" next gives options, b, a, mods, close.
void MenuScreen::addOption(const rt::String& name, const rt::Dynamic& function) {
    ensureMenuScreenOptions();
    auto& o = OPTIONS->items;
    auto& f = FUNCTIONS->items;
    // Scripts may have emptied the lists; the new option then goes first.
    const size_t at = o.empty() ? 0 : 1;
    o.insert(o.begin() + at, rt::Dynamic(name));
    // The function list may be shorter than the option list. The clamp keeps the insert position
    // within it, since inserting past the end is undefined.
    f.insert(f.begin() + std::min(at, f.size()), function);
}

// Makes new lists, so a menu that already holds the old ones keeps them. The three null functions
// suit MenuWindow: it handles "options" and "mods" itself, and "close" only has to close.
void MenuScreen::resetOptions() {
    OPTIONS = rt::makeArray({rt::Dynamic("options"), rt::Dynamic("mods"), rt::Dynamic("close")});
    FUNCTIONS = rt::makeArray(std::vector<rt::Dynamic>(3));
}

void MenuScreen::reflect(rt::ClassBuilder<MenuScreen>& c) {
    // Filling the lists at registration means that a script reading OPTIONS or FUNCTIONS before
    // the first addOption does not find null.
    c.onRegister(&ensureMenuScreenOptions)
        .name("ui.MenuScreen")
        .parent<CameraScreen>()
        .ctor<rt::Dynamic, rt::Dynamic, bool>()
        .fieldReadOnly("vars", &MenuScreen::vars)
        .fieldReadOnly("xml", &MenuScreen::xml)
        .fieldReadOnly("right", &MenuScreen::right)
        .fieldReadOnly("center", &MenuScreen::center)
        .field("isTitle", &MenuScreen::isTitle)
        .method("runEvent", &MenuScreen::runEvent, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .method("render", &MenuScreen::render)
        .staticField("OPTIONS", &MenuScreen::OPTIONS)
        .staticField("FUNCTIONS", &MenuScreen::FUNCTIONS)
        .staticMethod("showWindow", &MenuScreen::showWindow)
        .staticMethod("addOption", &MenuScreen::addOption)
        .staticMethod("resetOptions", &MenuScreen::resetOptions);
}

}  // namespace ui
