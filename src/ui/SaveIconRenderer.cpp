/*
 * Builds the icon buttons of one column in a save list. create turns a slot number into a button
 * through SaveList::createIconButton, and a press comes back to the column's own onSelect with
 * that slot. Row heights are taken from the save renderer so that the icons line up with the saves
 * beside them.
 */
#include "ui/SaveIconRenderer.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/ui/Button.h"
#include "runtime/CapturingFunction.h"
#include "ui/SaveList.h"
#include "ui/SaveRenderer.h"

namespace ui {

// The icon and description are kept as bare pointers, so the caller must pass strings that outlive
// the renderer, such as literals.
SaveIconRenderer::SaveIconRenderer(rt::Ref<SaveList> list_, rt::Ref<SaveRenderer> renderer_, double x, const char* icon,
                                   const char* description)
    : list(std::move(list_)), renderer(std::move(renderer_)), x_(x), icon_(icon), description_(description) {}

rt::String SaveIconRenderer::slotId(int32_t slot) {
    return quonda::adv::AdvApp::slotToId(rt::Dynamic(slot));
}

rt::Dynamic SaveIconRenderer::create(const rt::Dynamic& item, double, double y) {
    if (!list) return rt::Dynamic();
    const int32_t slot = rt::toInt(item);
    // Captures the renderer as well as the slot, so the renderer lives as long as the button's
    // click function does.
    const rt::Dynamic click = rt::CapturingFunction::make(
        {rt::Dynamic(this), item},
        [](const std::vector<rt::Dynamic>& h, rt::Args) {
            if (auto* self = h[0].as<SaveIconRenderer>()) self->onSelect(rt::toInt(h[1]));
            return rt::Dynamic();
        },
        0);
    // The x passed to create is ignored in favour of the column's own. isEnabled is asked once,
    // here, so a button shows the state of its slot at the time it was made.
    return rt::Dynamic(list->createIconButton(x_, y, getHeight(item), rt::String(icon_), click, isEnabled(slot),
                                              rt::Dynamic(rt::String(description_))));
}

double SaveIconRenderer::getWidth() {
    return SaveList::ICON_SIZE;
}

double SaveIconRenderer::getHeight(const rt::Dynamic& slot) {
    return renderer ? renderer->getHeight(slot) : 40;
}

}  // namespace ui
