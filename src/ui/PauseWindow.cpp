#include "ui/PauseWindow.h"

#include "runtime/ClassBuilder.h"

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

void PauseWindow::reflect(rt::ClassBuilder<PauseWindow>& c) {
    ensurePauseWindowOptions();
    c.name("ui.PauseWindow")
        .noCtor()
        .staticField("OPTIONS", &PauseWindow::OPTIONS)
        .staticField("FUNCTIONS", &PauseWindow::FUNCTIONS)
        .staticMethod("addOption", &PauseWindow::addOption)
        .staticMethod("resetOptions", &PauseWindow::resetOptions);
}

}  // namespace ui
