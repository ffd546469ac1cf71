#include "quonda/transition/Transition.h"

#include <optional>

#include "quonda/app/Application.h"
#include "quonda/ui/Container.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::transition {

using app::Application;

namespace {

// The game's application base, which names the layers, sits above this library: it is
// known by the layer it names. Any other application is refused.
int32_t transitionLayer() {
    rt::Ref<Application> app = Application::getInstance();
    const std::optional<int32_t> layer = rt::checkNotNull(app.get())->transitionLayer();
    if (!layer) rt::invalidCast();
    return *layer;
}

}  // namespace

Transition::Transition(rt::Ref<ui::Container> container_)
    : ui::ClickableWindow(std::move(container_), nullptr, nullptr, true, false, false) {
    clickables->autoAdvance = true;
    clickables->canSkip = true;
}

void Transition::add() {
    const int32_t layer = transitionLayer();
    rt::checkNotNull(container.get())->addDisplay(rt::Dynamic(this), layer, false);
}

void Transition::addAsMade() {
    try {
        add();
    } catch (...) {
        try {
            if (parent) remove();
        } catch (const rt::ScriptException&) {
            // Leaving fails as joining did; the error that stopped the join is the one to tell.
        }
        throw;
    }
}

void Transition::clear() {
    if (stage) doClose();
}

void Transition::reflect(rt::ClassBuilder<Transition>& c) {
    using T = Transition;
    c.name("com.brellwick.quonda.transition.Transition")
        .parent<ui::ClickableWindow>()
        .ctor<rt::Ref<ui::Container>>()
        .method("add", &T::add)
        .method("clear", &T::clear)
        .method("inBounds", &T::inBounds)
        .method("onEmptySelect", &T::onEmptySelect)
        .method("onCancel", &T::onCancel)
        .method("canSelect", &T::canSelect);
}

}  // namespace quonda::transition
