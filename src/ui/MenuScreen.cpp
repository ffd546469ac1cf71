#include "ui/MenuScreen.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"

namespace ui {

rt::Ref<rt::ArrayObj>& MenuScreen::OPTIONS = *new rt::Ref<rt::ArrayObj>();
rt::Ref<rt::ArrayObj>& MenuScreen::FUNCTIONS = *new rt::Ref<rt::ArrayObj>();

namespace {

void ensureMenuScreenOptions() {
    if (!MenuScreen::OPTIONS || !MenuScreen::FUNCTIONS) MenuScreen::resetOptions();
}

}  // namespace

MenuScreen::MenuScreen(rt::Dynamic renderer_, rt::Dynamic xml_, bool title) : xml(std::move(xml_)), isTitle(title) {
    renderer = std::move(renderer_);
}

void MenuScreen::addOption(const rt::String& name, const rt::Dynamic& function) {
    ensureMenuScreenOptions();
    auto& o = OPTIONS->items;
    auto& f = FUNCTIONS->items;
    // Scripts may have emptied the lists; the new option then goes first.
    const size_t at = o.empty() ? 0 : 1;
    o.insert(o.begin() + at, rt::Dynamic(name));
    f.insert(f.begin() + std::min(at, f.size()), function);
}

void MenuScreen::resetOptions() {
    OPTIONS = rt::makeArray({rt::Dynamic("options"), rt::Dynamic("mods"), rt::Dynamic("close")});
    FUNCTIONS = rt::makeArray(std::vector<rt::Dynamic>(3));
}

void MenuScreen::reflect(rt::ClassBuilder<MenuScreen>& c) {
    ensureMenuScreenOptions();
    c.name("ui.MenuScreen")
        .parent<CameraScreen>()
        .ctor<rt::Dynamic, rt::Dynamic, bool>()
        .field("xml", &MenuScreen::xml)
        .field("isTitle", &MenuScreen::isTitle)
        .staticField("OPTIONS", &MenuScreen::OPTIONS)
        .staticField("FUNCTIONS", &MenuScreen::FUNCTIONS)
        .staticMethod("addOption", &MenuScreen::addOption)
        .staticMethod("resetOptions", &MenuScreen::resetOptions);
}

}  // namespace ui
