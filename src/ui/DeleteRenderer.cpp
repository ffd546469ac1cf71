/*
 * Deletes a slot's save, but only after a question. onSelect puts a yes/no prompt over the list,
 * and the removal waits in the prompt's yes callback, which calls delete_ and so rebuilds the
 * list.
 */
#include "ui/DeleteRenderer.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/common/Lang.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Prompt.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "ui/SaveList.h"
#include "ui/SaveRenderer.h"

namespace ui {

DeleteRenderer::DeleteRenderer(rt::Ref<SaveList> list_, rt::Ref<SaveRenderer> renderer_)
    : SaveIconRenderer(std::move(list_), std::move(renderer_), 620, "delete_save", "common.delete_desc") {}

bool DeleteRenderer::isEnabled(int32_t slot) {
    // Slot 0 is ruled out before any save is looked up.
    return slot > 0 && quonda::adv::AdvApp::hasSave(slotId(slot));
}

void DeleteRenderer::onSelect(int32_t slot) {
    if (!isEnabled(slot) || !list || !list->container) return;
    // A yes/no question over the list.
    const rt::Dynamic yes = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(slot)},
        [](const std::vector<rt::Dynamic>& h, rt::Args) {
            if (auto* self = h[0].as<DeleteRenderer>()) self->delete_(rt::toInt(h[1]));
            return rt::Dynamic();
        },
        0);
    const auto prompt = rt::make<quonda::ui::Prompt>(
        list->container, quonda::common::Lang::getText(rt::String("common"), rt::String("delete_save")), yes,
        rt::Dynamic());
    list->container->addDisplay(rt::Dynamic(prompt), 2);
}

void DeleteRenderer::delete_(int32_t slot) {
    // The removal comes first so that the list is rebuilt from what remains.
    quonda::adv::AdvApp::removeSave(slotId(slot));
    if (list) list->update();
}

void DeleteRenderer::reflect(rt::ClassBuilder<DeleteRenderer>& c) {
    using R = DeleteRenderer;
    c.name("ui.DeleteRenderer").ctor<rt::Ref<SaveList>, rt::Ref<SaveRenderer>>();
    reflectColumn(c);
    // Scripts call this method "delete"; the C++ name needs the underscore because delete is a
    // keyword.
    c.method("onSelect", &R::onSelect).method("delete", &R::delete_).method("isEnabled", &R::isEnabled);
}

}  // namespace ui
