#include "ui/ExportRenderer.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/Services.h"
#include "quonda/common/Lang.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Container.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"
#include "ui/SaveList.h"
#include "ui/SaveRenderer.h"

namespace ui {

namespace {

rt::String exportSlotId(int32_t slot) {
    return quonda::adv::AdvApp::slotToId(rt::Dynamic(slot));
}

}  // namespace

ExportRenderer::ExportRenderer(rt::Ref<SaveList> list_, rt::Ref<SaveRenderer> renderer_)
    : list(std::move(list_)), renderer(std::move(renderer_)) {}

rt::Dynamic ExportRenderer::create(const rt::Dynamic& item, double, double y) {
    if (!list) return rt::Dynamic();
    const int32_t slot = rt::toInt(item);
    const rt::Dynamic click = rt::CapturingFunction::make(
        {rt::Dynamic(this), item},
        [](const std::vector<rt::Dynamic>& h, rt::Args) {
            if (auto* self = h[0].as<ExportRenderer>()) self->onSelect(rt::toInt(h[1]));
            return rt::Dynamic();
        },
        0);
    return rt::Dynamic(list->createIconButton(600, y, getHeight(item), rt::String("export_save"), click,
                                              isEnabled(slot), rt::Dynamic(rt::String("common.export_desc"))));
}

double ExportRenderer::getWidth() {
    return SaveList::ICON_SIZE;
}

double ExportRenderer::getHeight(const rt::Dynamic& slot) {
    return renderer ? renderer->getHeight(slot) : 40;
}

bool ExportRenderer::isEnabled(int32_t slot) {
    return quonda::adv::AdvApp::hasSave(exportSlotId(slot));
}

void ExportRenderer::onSelect(int32_t slot) {
    if (!quonda::adv::AdvApp::hasSave(exportSlotId(slot))) return;
    quonda::adv::Services::callStatic("Main", "exportFile", {rt::Dynamic(slot)});
}

void ExportRenderer::reflect(rt::ClassBuilder<ExportRenderer>& c) {
    using R = ExportRenderer;
    c.name("ui.ExportRenderer")
        .ctor<rt::Ref<SaveList>, rt::Ref<SaveRenderer>>()
        .field("list", &R::list)
        .field("renderer", &R::renderer)
        .method("create", &R::create)
        .method("update", &R::update)
        .method("getWidth", &R::getWidth)
        .method("getHeight", &R::getHeight)
        .method("onSelect", &R::onSelect)
        .method("isEnabled", &R::isEnabled);
}

}  // namespace ui
