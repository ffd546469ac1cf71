/*
 * Drives the export column of a save list: the same hasSave test on the slot's id decides both
 * whether a button is enabled and whether a click on it goes on to the export.
 */
#include "ui/ExportRenderer.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/common/Lang.h"
#include "quonda/ui/Container.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"
#include "ui/SaveList.h"
#include "ui/SaveRenderer.h"
#include "ui/ScreenHost.h"

namespace ui {

ExportRenderer::ExportRenderer(rt::Ref<SaveList> list_, rt::Ref<SaveRenderer> renderer_)
    : SaveIconRenderer(std::move(list_), std::move(renderer_), 600, "export_save", "common.export_desc") {}

bool ExportRenderer::isEnabled(int32_t slot) {
    return quonda::adv::AdvApp::hasSave(slotId(slot));
}

void ExportRenderer::onSelect(int32_t slot) {
    // The save lookup takes slotId(slot), while exportFile takes the plain slot number.
    if (!quonda::adv::AdvApp::hasSave(slotId(slot))) return;
    ScreenHost::exportFile(slot);
}

void ExportRenderer::reflect(rt::ClassBuilder<ExportRenderer>& c) {
    using R = ExportRenderer;
    c.name("ui.ExportRenderer").ctor<rt::Ref<SaveList>, rt::Ref<SaveRenderer>>();
    reflectColumn(c);
    c.method("onSelect", &R::onSelect).method("isEnabled", &R::isEnabled);
}

}  // namespace ui
