/*
 * Registers the transition classes and those of the key-binding screen with the runtime, and hands
 * the XML window a function that builds the controls list.
 */
#include "quonda/transition/Register.h"

#include "quonda/transition/Block.h"
#include "quonda/transition/ControlsRenderer.h"
#include "quonda/transition/FadeOut.h"
#include "quonda/transition/InvisibleTransition.h"
#include "quonda/transition/LerpModal.h"
#include "quonda/transition/Transition.h"
#include "quonda/transition/Wait.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/ClassBuilder.h"

namespace quonda::transition {

void registerClasses() {
    rt::registerClass<Transition>();
    rt::registerClass<Block>();
    rt::registerClass<InvisibleTransition>();
    rt::registerClass<Wait>();
    rt::registerClass<LerpModal>();
    rt::registerClass<FadeOut>();
    // The key-binding screen: a list of the controls, and the transition that waits for a key.
    rt::registerClass<transition::ControlsRenderer>();
    rt::registerClass<transition::ControlsKeyEvent>();
    rt::registerClass<transition::KeyButton>();
    rt::registerClass<transition::SetKey>();
    // XMLWindow builds its controls list through this function and gets it back as a Dynamic. The
    // lambda captures nothing, so calling registerClasses again stores an equivalent function and
    // changes nothing for windows.
    ui::XMLWindow::makeControlsRenderer = [](const rt::Ref<ui::Container>& c, double w, const rt::Dynamic& skin,
                                             double padX, double padY) {
        return rt::Dynamic(rt::make<transition::ControlsRenderer>(c, w, skin, padX, padY));
    };
}

}  // namespace quonda::transition
