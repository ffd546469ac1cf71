#include "quonda/adv/ModList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/ModUploadWindow.h"
#include "quonda/adv/Workshop.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Concat.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/text/TextFormat.h"
#include "quonda/ui/Choice.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/XmlItemRenderer.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "quonda/ui/scroll/Scrollbar.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/event/TEvent.h"
#include "quonda/ui/ClickableHandler.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"

namespace quonda::adv {

namespace {

namespace fs = std::filesystem;

const char* const kSection = "modio";
const char* const kStorePrefix = "store:";

// A text of the languages as an observable value, or the id itself when no language has it
// (so a window never shows nothing).
rt::Dynamic text(const char* section, const char* id) {
    const rt::Dynamic t = common::Lang::getText(rt::String(section), rt::String(id));
    return t.isNull() ? rt::Dynamic(id) : t;
}

// The current wording of a text made by text().
std::string wording(const rt::Dynamic& t) {
    if (auto* m = t.as<common::mutable_::Mutable>()) return rt::toText(m->get()).str();
    return rt::toText(t).str();
}

// A member of a mod description, read by name (so a description of any kind serves).
// By name: ModHandler.mods is an array scripts may fill, and the list's script methods take
// any value: a mod description may be a script's own record.
rt::Dynamic modField(const rt::Dynamic& mod, const char* name) {
    return rt::readMember(mod, name, true);
}

rt::String modPath(const rt::Dynamic& mod) {
    const rt::Dynamic p = modField(mod, "path");
    return p.isString() ? p.asString() : rt::String();
}

std::string replaceAll(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

// A menu or prompt action on the list and one value. The list and the value are held where
// the collector sees them: the prompt holding the action may hang below the list's screen.
rt::Dynamic action(ModList* list, const rt::Dynamic& value, void (*op)(ModList& list, const rt::Dynamic& value)) {
    return rt::CapturingFunction::make(
        {rt::Dynamic(list), value},
        [op](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* l = held[0].as<ModList>()) op(*l, held[1]);
            return rt::Dynamic();
        },
        0);
}

// A mod's warning as the player reads it: a reference to a text of the languages
// ("section>id", as an entry's name may be) reads in the player's language, any other text
// as written.
std::string warningText(const rt::Dynamic& warning) {
    const rt::String written = rt::toText(warning);
    const rt::Dynamic localised = common::Lang::getTextFromTitle(written, rt::Dynamic());
    return localised.isNull() ? written.str() : wording(localised);
}

std::vector<std::string> tagList(const rt::Dynamic& tags) {
    std::vector<std::string> out;
    if (auto* a = tags.as<rt::ArrayObj>())
        for (const rt::Dynamic& t : a->items) out.push_back(rt::toText(t).str());
    return out;
}

}  // namespace

namespace {

// A template that shows only the mod's name, for a list opened without one.
rt::Ref<IXml> plainRowTemplate() {
    return rt::make<XmlPath>(
        platform::Xml::parse(rt::String("<row width=\"400\" height=\"32\">"
                                        "<text x=\"10\" y=\"6\" width=\"380\" size=\"18\" text=\"item.name\"/></row>"))
            ->firstElement(),
        rt::String(""));
}

rt::Dynamic windowSkinOf() {
    const rt::Dynamic skin = ModHandler::window_ui ? ModHandler::window_ui->get(rt::String("default")) : rt::Dynamic();
    return skin.isNull() ? AdvApp::no_ui : skin;
}

rt::Dynamic scrollSkinOf() {
    // The built-in skins are made on first use; nothing may have asked for them yet.
    ModHandler::ensureFallbackSkins();
    const rt::Dynamic scroll =
        ModHandler::scroll_ui ? ModHandler::scroll_ui->get(rt::String("default")) : rt::Dynamic();
    return scroll.isNull() ? ModHandler::unknown_scroll : scroll;
}

}  // namespace

ModList::ModList(rt::Ref<ui::Container> screen, rt::Ref<IXml> rowTemplate)
    // Centred, as every other page of the title, so that it hides the menu it opens from
    // rather than the logo beside it.
    : ScrollWindow(screen, 0.5, 0.5, true, true, true), items(rt::makeArray()) {
    rt::checkNotNull(screen.get());
    reloadOnClose = false;
    vars = EventHandler::createVariables();
    locals = rt::make<script::Locals>();
    locals->put(script::Names::intern("window"), rt::Dynamic(rt::make<script::Cell>(rt::Dynamic(this))));
    const rt::Ref<IXml> layout = rowTemplate ? rowTemplate : plainRowTemplate();
    // The row hook holds the list where the collector sees it: the renderer and the list
    // hold each other.
    const rt::Dynamic rowHook = rt::CapturingFunction::make(
        {rt::Dynamic(this)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            if (auto* self = held[0].as<ModList>())
                self->createListButton(rt::argOr(a, 0), rt::argOr(a, 1).asRef<IXml>(), rt::argOr(a, 2));
            return rt::Dynamic();
        },
        3);
    renderer =
        rt::make<ui::XmlItemRenderer>(AdvApp::getElement, rowHook, layout, rt::Dynamic(this), vars, locals);
    const double rowHeight = std::max(1.0, renderer->getHeight(rt::Dynamic()));
    const int32_t rows = std::max(1, static_cast<int32_t>(std::floor(0.75 * screen->getHeight() / rowHeight)));
    rt::Dynamic padTop;
    if (layout->exists(rt::String("pad_top")))
        padTop = rt::Dynamic(EventHandler::evalFloatI(layout.get(), rt::String("pad_top"), vars, locals));
    buildList(windowSkinOf(), display::InterfaceRef<ui::ListItemRenderer>(renderer.get()), rows, 1,
              display::InterfaceRef<ui::scroll::ScrollUI>(ui::scroll::ScrollUI::of(scrollSkinOf())), true, true,
              padTop);
    addRows();
    if (rowTemplate) appendElements(rowTemplate);
    // The details panel stands in the room right of the list: 0.8 of it, a tenth of its own
    // width from the list.
    const double room = std::max(0.0, screen->getWidth() - get_x() - getWidth());
    const int32_t w = static_cast<int32_t>(std::floor(room * 0.8));
    details = rt::make<ui::Details>(screen, w);
    details->set_x(getWidth() + 0.1 * w);
    addChild(details.get());
}

void ModList::addRows() {
    items->items.clear();
    if (!ModHandler::mods) return;
    for (const rt::Dynamic& mod : std::vector<rt::Dynamic>(ModHandler::mods->items)) {
        items->items.push_back(mod);
        addItem(mod);
    }
}

void ModList::appendElements(const rt::Ref<IXml>& rowTemplate) {
    const rt::Dynamic paths = rowTemplate->elementPathsNamed(rt::String("append"));
    rt::NativeIterator& walk = rt::NativeIterator::from(paths);
    while (walk.hasNext()) {
        const rt::Dynamic p = walk.nextValue();
        auto* view = p.as<XmlPath>();
        if (!view || !view->xml) continue;
        const rt::Dynamic build = rt::CapturingFunction::make(
            {rt::Dynamic(this)},
            [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                auto* self = held[0].as<ModList>();
                if (!self || AdvApp::getElement.isNull()) return rt::Dynamic(false);
                auto path = rt::make<XmlPath>(rt::argOr(a, 0).asRef<platform::Xml>(), rt::argToString(rt::argOr(a, 1)));
                const rt::Dynamic d = rt::call(AdvApp::getElement,
                                               {rt::Dynamic(path), rt::Dynamic(self->vars), rt::Dynamic(self->locals)});
                if (auto* object = d.as<display::DisplayObject>()) self->addChild(object);
                return rt::Dynamic(false);
            },
            2);
        EventHandler::handleElements(view->elements(), build, rt::Dynamic(), vars, locals);
    }
}

void ModList::init(event::Event* e) {
    ScrollWindow::init(e);
    if (ModHandler::dispatcher)
        ModHandler::dispatcher->addEventListener(rt::String("reload"), rt::bindMethod(this, &ModList::onReload));
}

void ModList::destroy(event::Event* e) {
    ScrollWindow::destroy(e);
    if (ModHandler::dispatcher)
        ModHandler::dispatcher->removeEventListener(rt::String("reload"), rt::bindMethod(this, &ModList::onReload));
}

void ModList::close() {
    ScrollWindow::close();
    checkReload();
}

void ModList::doClose() {
    ScrollWindow::doClose();
    checkReload();
}

void ModList::checkReload() {
    if (!reloadOnClose) return;
    reloadOnClose = false;
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    rt::checkNotNull(app.get())->reloadMods();
}

void ModList::onReload(const rt::Dynamic&) {
    update();
}

void ModList::createListButton(const rt::Dynamic& button, const rt::Ref<IXml>& element, const rt::Dynamic& item) {
    const rt::String itemKey("item"), buttonKey("button");
    const rt::Dynamic oldItem = vars->get(itemKey), oldButton = vars->get(buttonKey);
    vars->set(itemKey, item);
    vars->set(buttonKey, button);
    try {
        const rt::Dynamic inits = element ? element->elementPathsNamed(rt::String("onInit")) : rt::Dynamic();
        const rt::Dynamic first = rt::NativeIterator::first(inits);
        if (auto* view = first.as<XmlPath>()) {
            rt::Ref<AdvApp> app = AdvApp::getInstance();
            rt::checkNotNull(app.get())
                ->createHandler(rt::Dynamic(container), view->elements(), rt::Dynamic(), rt::Dynamic(), vars)
                ->start();
        }
    } catch (...) {
        vars->set(itemKey, oldItem);
        vars->set(buttonKey, oldButton);
        throw;
    }
    vars->set(itemKey, oldItem);
    vars->set(buttonKey, oldButton);
}

void ModList::update() {
    rt::Ref<ModList> keep(this);
    ui::scroll::ScrollList* rows = rt::checkNotNull(list.get());
    const rt::Ref<display::Point2D> selected = ui::scroll::ScrollList::preSwitch(clickables);
    const double offset = -rows->getScrollY();
    rows->clear();
    addRows();
    const double most = std::max(0.0, rows->getScrollHeight() - rows->getViewportHeight());
    const double kept = std::clamp(offset, 0.0, most);
    if (kept != -rows->getScrollY())
        rows->updateScroll(kept);
    else if (rows->scrollbar)
        rows->scrollbar->update();
    if (selected) {
        auto e = rt::make<event::TEvent>(rt::String(""), 0, selected->x, selected->y, 0);
        rt::checkNotNull(clickables.get())->reset(e.get());
    }
}

void ModList::onHover(const rt::Dynamic& item, const rt::Dynamic&) {
    details->setInfo(item, rt::Dynamic());
    details->set_y(std::floor((getHeight() - details->height) * 0.5 + 0.5));
}

bool ModList::isEnabled(const rt::Dynamic& mod) {
    const rt::String path = modPath(mod);
    if (path.isNull()) return false;
    // By name: ModHandler.mods is an array scripts may fill, and the list's script methods take
    // any value: a mod description may be a script's own record.
    auto* store = modField(mod, "settings").as<common::Storage>();
    if (!store) return true;
    const rt::Dynamic v = store->get(path)->getBool();
    return !(v.isBool() && !v.asBool());
}

bool ModList::canSwitch(const rt::Dynamic& mod) {
    return modPath(mod) != rt::String(ModHandler::CORE_FOLDER);
}

rt::String ModList::MODS_FOLDER("data/mods");

rt::String ModList::modsFolder() {
    return MODS_FOLDER;
}

void ModList::setEnabled(const rt::Dynamic& mod, bool value) {
    const rt::String path = modPath(mod);
    if (path.isNull()) return;
    // By name: a mod description, as in isEnabled.
    auto* store = modField(mod, "settings").as<common::Storage>();
    if (!store) return;
    rt::Ref<common::Data> entry = store->get(path);
    const rt::Dynamic current = entry->getBool();
    if (current.isBool() && current.asBool() == value) return;
    entry->setBool(rt::Dynamic(value));
    if (auto* file = dynamic_cast<common::Settings*>(store)) file->flush();
    update();
    reloadOnClose = true;
}

void ModList::enable(const rt::Dynamic& mod) {
    // The load would switch the core back on: switching it off is refused here, unasked.
    if (!canSwitch(mod) && isEnabled(mod)) return;
    // By name: ModHandler.mods is an array scripts may fill, and the list's script methods take
    // any value: a mod description may be a script's own record.
    const rt::Dynamic warning = modField(mod, "disableWarning");
    if (!modPath(mod).isNull() && isEnabled(mod) && !warning.isNull()) {
        // Both come from the mod and are shown as markup: escaped, they read as written.
        const std::string name = quonda::text::TextFormat::escapeMarkup(rt::toText(modField(mod, "name"))).str();
        const std::string question = replaceAll(wording(text(kSection, "disable_warning")), "{mod}", name) + "\n\n" +
                                     quonda::text::TextFormat::escapeMarkup(rt::String(warningText(warning))).str();
        showPrompt(rt::Dynamic(question),
                   action(this, mod, [](ModList& l, const rt::Dynamic& m) { l.setEnabled(m, false); }));
        return;
    }
    setEnabled(mod, !isEnabled(mod));
}

void ModList::onSelect(const rt::Dynamic& item, const rt::Dynamic&) {
    rt::Ref<ModList> keep(this);
    const rt::Dynamic mod = item;
    const bool on = isEnabled(mod);
    std::vector<rt::Dynamic> labels, actions;
    if (canSwitch(mod) || !on) {
        labels.emplace_back(on ? "disable" : "enable");
        actions.push_back(action(this, mod, [](ModList& l, const rt::Dynamic& m) { l.enable(m); }));
    }
    // By name: ModHandler.mods is an array scripts may fill, and the list's script methods take
    // any value: a mod description may be a script's own record.
    if (on && !modField(mod, "website").isNull()) {
        labels.emplace_back("visit_website");
        actions.push_back(action(this, mod, [](ModList& l, const rt::Dynamic& m) { l.visitWebsite(m); }));
    }
    const rt::String path = modPath(mod);
    if (on && !path.isNull() && path.view().starts_with("data/mods/") && !rt::toBool(modField(mod, "error"))) {
        labels.emplace_back("store.upload");
        actions.push_back(action(this, mod, [](ModList& l, const rt::Dynamic& m) { l.uploadStore(m); }));
    }
    if (labels.empty()) return;
    if (labels.size() == 1) {
        rt::call(actions[0], rt::Args());
        return;
    }
    ModHandler::ensureFallbackSkins();
    const rt::Dynamic skin = ModHandler::button_ui ? ModHandler::button_ui->get(rt::String("default")) : rt::Dynamic();
    auto choice =
        rt::make<ui::Choice>(container, skin.isNull() ? ModHandler::unknown_button : skin, rt::String(kSection),
                             rt::makeArray(std::move(labels)), nullptr, rt::makeArray(std::move(actions)),
                             static_cast<int32_t>(std::floor(0.7 * getWidth())), 1);
    choice->container = container;
    showOnUILayer(choice);
}

void ModList::visitWebsite(const rt::Dynamic& mod) {
    // By name: ModHandler.mods is an array scripts may fill, and the list's script methods take
    // any value: a mod description may be a script's own record.
    const rt::Dynamic site = modField(mod, "website");
    if (site.isNull()) return;
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    rt::checkNotNull(app.get())->loadURL(rt::toText(site));
}

void ModList::uploadStore(const rt::Dynamic& mod) {
    if (!rt::toBool(modField(mod, "enabled")) || rt::toBool(modField(mod, "error"))) return;
    const std::string path = modPath(mod).str();
    std::error_code ec;
    std::string preview;
    if (fs::is_regular_file(path + "/preview.jpg", ec))
        preview = "/preview.jpg";
    else if (fs::is_regular_file(path + "/preview.png", ec))
        preview = "/preview.png";
    if (preview.empty()) {
        showPrompt(text(kSection, "preview"));
        return;
    }
    const uintmax_t size = fs::file_size(path + preview, ec);
    if (ec || size >= static_cast<uintmax_t>(MAX_PREVIEW_BYTES)) {
        showPrompt(text(kSection, "preview_large"));
        return;
    }
    const rt::String key(kStorePrefix + path);
    const rt::String stored = AdvApp::settings ? AdvApp::settings->get(key)->getString() : rt::String();
    const rt::Dynamic onUpload = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(preview)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            if (auto* self = held[0].as<ModList>())
                self->doUpload(rt::toText(held[1]), rt::argOr(a, 0), rt::argOr(a, 1), rt::argToString(rt::argOr(a, 2)),
                               rt::argOr(a, 3));
            return rt::Dynamic();
        },
        4);
    showOnUILayer(
        rt::make<ui::ModUploadWindow>(container, mod, stored.isNull() ? rt::Dynamic() : rt::Dynamic(stored), onUpload));
}

void ModList::doUpload(const rt::String& preview, const rt::Dynamic& mod, const rt::Dynamic& id,
                       const rt::String& notes, const rt::Dynamic& tags) {
    std::error_code ec;
    const std::string folder = fs::absolute(modPath(mod).str(), ec).lexically_normal().string();
    Workshop::Item item;
    item.folder = folder;
    item.preview = folder + preview.str();
    item.notes = notes.isNull() ? std::string() : notes.str();
    item.tags = tagList(tags);
    rt::Ref<ModList> self(this);
    const Workshop::Respond respond = [self, mod](const std::string& kind, int32_t result, uint64_t number) {
        self->onStoreResponse(mod, rt::String(kind), result, rt::String(std::to_string(number)));
    };
    if (id.isNull()) {
        // By name: ModHandler.mods is an array scripts may fill, and the list's script methods take
        // any value: a mod description may be a script's own record.
        item.title = rt::toText(modField(mod, "name")).str();
        item.description = rt::toText(modField(mod, "description")).str();
        Workshop::current()->createItem(item, respond);
        return;
    }
    // The id reaches here from a form or a script: only a plain unsigned number is an item.
    const std::string digits = rt::toText(id).str();
    uint64_t number = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (err != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        onStoreResponse(mod, rt::String("edit_item"), 8, rt::String(digits));
        return;
    }
    Workshop::current()->updateItem(number, item, respond);
}

void ModList::onStoreResponse(const rt::Dynamic& mod, const rt::String& kind, int32_t result, const rt::String& item) {
    if (result != 1) {
        const rt::Dynamic fail = text(kSection, "upload_fail");
        const std::string suffix = ": " + quonda::text::TextFormat::escapeMarkup(resultText(result)).str();
        // The prompt follows the language while it is shown.
        if (auto m = fail.asRef<common::mutable_::Mutable>())
            showPrompt(rt::Dynamic(rt::make<common::mutable_::Concat>(m, rt::String(suffix))));
        else
            showPrompt(rt::Dynamic(wording(fail) + suffix));
        return;
    }
    if (kind.view() != "create_item") {
        showPrompt(text(kSection, "upload_success"),
                   action(this, rt::Dynamic(item), [](ModList& l, const rt::Dynamic& i) { l.viewItem(rt::toText(i)); }),
                   text("store", "view_item"), text("common", "close"));
    }
    if (AdvApp::settings) {
        AdvApp::settings->get(rt::String(kStorePrefix + modPath(mod).str()))->setString(rt::Dynamic(item));
        AdvApp::settings->flush();
    }
}

void ModList::viewItem(const rt::String& id) {
    if (!AdvApp::settings) return;
    // The community site is a setting; without one nothing opens.
    const rt::String site = AdvApp::settings->get(rt::String("store_site"))->getString();
    if (site.isNull() || site.view().empty()) return;
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    rt::checkNotNull(app.get())->loadURL(rt::String(site.str() + "/sharedfiles/filedetails/?id=" + id.str()));
}

rt::String ModList::resultText(int32_t code) {
    switch (code) {
    case 1: return rt::String("Ok");
    case 2: return rt::String("Generic Failure");
    case 3: return rt::String("No Store Connection");
    case 5: return rt::String("Invalid Password");
    case 6: return rt::String("Logged in elsewhere");
    case 7: return rt::String("Invalid Protocol version");
    case 8: return rt::String("Invalid parameter");
    case 9: return rt::String("File not found");
    case 10: return rt::String("Busy");
    case 11: return rt::String("Invalid state");
    case 12: return rt::String("Invalid name");
    case 13: return rt::String("Invalid email");
    case 14: return rt::String("Duplicate name");
    case 15: return rt::String("Access denied");
    case 25: return rt::String("File too large");
    default: return rt::String("Unknown (" + std::to_string(code) + ")");
    }
}

void ModList::showOnUILayer(const rt::Ref<ui::Window>& window) {
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    const int32_t layer = rt::checkNotNull(app.get())->getUILayer();
    rt::checkNotNull(container.get())->addDisplay(rt::Dynamic(window), layer, false);
}

void ModList::showPrompt(const rt::Dynamic& message, const rt::Dynamic& onYes, const rt::Dynamic& yesText,
                         const rt::Dynamic& noText) {
    showOnUILayer(rt::make<ui::Prompt>(container, message, onYes, rt::Dynamic(), false, rt::Dynamic(), 0.5, 0.5, true,
                                       yesText, noText));
}

void ModList::reflect(rt::ClassBuilder<ModList>& c) {
    c.name("com.brellwick.quonda.adv.ModList")
        .parent<ui::ScrollWindow>()
        .ctor<rt::Ref<ui::Container>, rt::Ref<IXml>>()
        .nonNullField("vars", &ModList::vars)
        .nonNullField("locals", &ModList::locals)
        .field("reloadOnClose", &ModList::reloadOnClose)
        .nonNullField("details", &ModList::details)
        .fieldReadOnly("renderer", &ModList::renderer)
        .fieldReadOnly("items", &ModList::items)
        .method("init", &ModList::init)
        .method("destroy", &ModList::destroy)
        .method("close", &ModList::close)
        .method("doClose", &ModList::doClose)
        .method("checkReload", &ModList::checkReload)
        .method("createListButton", &ModList::createListButton)
        .method("update", &ModList::update)
        .method("onHover", &ModList::onHover)
        .method("onSelect", &ModList::onSelect)
        .method("isEnabled", &ModList::isEnabled)
        .method("canSwitch", &ModList::canSwitch)
        .method("modsFolder", &ModList::modsFolder)
        .method("setEnabled", &ModList::setEnabled)
        .method("enable", &ModList::enable)
        .method("visitWebsite", &ModList::visitWebsite)
        .method("uploadStore", &ModList::uploadStore)
        .method("doUpload", &ModList::doUpload)
        .method("viewItem", &ModList::viewItem)
        .method("onStoreResponse", &ModList::onStoreResponse)
        .staticMethod("resultText", &ModList::resultText);
}

}  // namespace quonda::adv
