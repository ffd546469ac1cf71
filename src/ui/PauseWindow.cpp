#include "ui/PauseWindow.h"

#include "quonda/Application.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Lang.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Prompt.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

namespace ui {

rt::Ref<rt::ArrayObj>& PauseWindow::OPTIONS = *new rt::Ref<rt::ArrayObj>();
rt::Ref<rt::ArrayObj>& PauseWindow::FUNCTIONS = *new rt::Ref<rt::ArrayObj>();

namespace {

void ensurePauseWindowOptions() {
    if (!PauseWindow::OPTIONS || !PauseWindow::FUNCTIONS) PauseWindow::resetOptions();
}

}  // namespace

void PauseWindow::addOption(const rt::String& name, const rt::Dynamic& function) {
    ensurePauseWindowOptions();
    auto& o = OPTIONS->items;
    auto& f = FUNCTIONS->items;
    o.push_back(rt::Dynamic(name));
    f.push_back(function);
}

void PauseWindow::resetOptions() {
    OPTIONS = rt::makeArray({rt::Dynamic("save"), rt::Dynamic("load"), rt::Dynamic("options"), rt::Dynamic("quit"),
                             rt::Dynamic("return_game")});
    FUNCTIONS = rt::makeArray(std::vector<rt::Dynamic>(5));
}

void PauseWindow::doSave(const rt::Dynamic& container, const rt::Dynamic& list, const rt::String& slot, bool ask) {
    rt::Ref<quonda::Application> app = quonda::Application::getInstance();
    if (!app) return;
    // The game root sits above the windows: its save and its game are reached by name.
    const rt::Dynamic root(app);
    const rt::Dynamic save = rt::makeFunction(
        [root, container, list, slot](rt::Args) {
            const rt::Dynamic write = rt::makeFunction(
                [root, slot](rt::Args) {
                    const rt::Dynamic arg(slot);
                    rt::callMethod(root, "saveGame", rt::Args(&arg, 1));
                    return rt::Dynamic();
                },
                0);
            const rt::Dynamic state = rt::callMethod(root, "getLocalState", {});
            if (state.isNull()) return rt::Dynamic();
            const rt::Dynamic args[] = {container, rt::Dynamic("startSave"), write};
            rt::callMethod(state, "runEvent", rt::Args(args, 3));
            if (!list.isNull() && rt::readMember(list, "close", false).isObject()) rt::callMethod(list, "close", {});
            return rt::Dynamic();
        },
        0);
    // A slot that holds a save is overwritten only after the player agrees.
    auto* region = container.as<quonda::ui::Container>();
    if (ask && region && quonda::adv::AdvApp::hasSave(slot)) {
        auto prompt = rt::make<quonda::ui::Prompt>(
            rt::Ref<quonda::ui::Container>(region),
            quonda::common::Lang::getText(rt::String("common"), rt::String("overwrite")), save);
        region->addDisplay(rt::Dynamic(prompt), 2);
        return;
    }
    rt::call(save, {});
}

void PauseWindow::reflect(rt::ClassBuilder<PauseWindow>& c) {
    ensurePauseWindowOptions();
    c.name("ui.PauseWindow")
        .noCtor()
        .staticField("OPTIONS", &PauseWindow::OPTIONS)
        .staticField("FUNCTIONS", &PauseWindow::FUNCTIONS)
        .staticMethod("addOption", &PauseWindow::addOption)
        .staticMethod("resetOptions", &PauseWindow::resetOptions)
        .staticMethod("doSave", &PauseWindow::doSave, {rt::Dynamic(true)});
}

}  // namespace ui
