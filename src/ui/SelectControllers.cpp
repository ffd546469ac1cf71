/*
 * Runs the window in which local players join, one panel for each input device. While it is open
 * it listens to the adaptive front for released actions and to the pointer for presses. A join
 * action from a device that has no panel yet adds a SubContainer to the application root and to
 * the containers list, tells the owner through addContainer, and lays the hint and the count out
 * anew. Closing the window drops the listeners and removes the panels. The containers list is the
 * shared state: its length gives the next panel's index, the hint's place and the number shown.
 */
#include "ui/SelectControllers.h"

#include <cmath>

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/app/Application.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Displayable.h"
#include "quonda/event/Event.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/Tooltip.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "ui/SubContainer.h"

namespace ui {

using quonda::controls::AdaptiveControls;
using quonda::controls::ControlsHandler;

// A list passed in is shared with the caller, who sees the panels added to it; without one the
// window makes its own.
SelectControllers::SelectControllers(rt::Ref<quonda::ui::Container> container_, rt::Ref<rt::ArrayObj> containers_,
                                     rt::Dynamic addContainer_, rt::Dynamic onCancelFunc_)
    : ClickableWindow(std::move(container_), nullptr, nullptr, true, true, false),
      containers(containers_ ? std::move(containers_) : rt::make<rt::ArrayObj>()),
      addContainer(std::move(addContainer_)),
      onCancelFunc(std::move(onCancelFunc_)) {
    // Both lines are markup: their key elements draw the keys that join, begin and go back
    // as the devices' bindings have them.
    const rt::Dynamic hint = quonda::common::Lang::getText(rt::String("multiplayer"), rt::String("join_local"));
    tooltip = rt::make<quonda::ui::Tooltip>(container, 0, 0, hint.asRef<quonda::common::mutable_::Mutable>(), 0xFFFFFF,
                                            nullptr, true, false, 1, false);
    statusText = rt::make<quonda::common::mutable_::Mutable>();
    status = rt::make<quonda::ui::Tooltip>(container, 0, 0, statusText, 0xFFFFFF, nullptr, true, false, 1, false);
    // Needs status and statusText to exist already, since showScreen leaves out the count line
    // without them.
    showScreen();
    addChild(tooltip.get());
    addChild(status.get());
    // Both bound methods are kept in fields because listen must hand the same values to the
    // removal as to the registration.
    inputListener = rt::bindMethod(this, &SelectControllers::onInput);
    mouseListener = rt::bindMethod(this, &SelectControllers::onMouseDown);
}

// Call with false before calling with true again: heardFront remembers one front only, and a
// second registration would lose track of the first.
void SelectControllers::listen(bool on) {
    rt::Ref<ControlsHandler> hub = ControlsHandler::instance();
    rt::Ref<quonda::ui::TouchAdapter> pointer = quonda::ui::TouchAdapter::instance();
    if (!on) {
        // Removes from the front that was registered with, which need not be the one the hub has
        // now.
        if (heardFront) heardFront->removeEventListener(rt::String("release"), inputListener);
        heardFront = nullptr;
        if (pointer) pointer->removeEventListener(rt::String(quonda::ui::TouchAdapter::DOWN), mouseListener);
        return;
    }
    rt::Ref<AdaptiveControls> front = hub ? hub->get_adaptive() : nullptr;
    // One above the highest priority on the front, so this window hears a release before the
    // listeners already there. Without a front the pointer listener gets 1.
    const int32_t p = front ? front->currentPriority() + 1 : 1;
    if (front) {
        front->addEventListener(rt::String("release"), inputListener, p);
        heardFront = front;
    }
    if (pointer) pointer->addEventListener(rt::String(quonda::ui::TouchAdapter::DOWN), mouseListener, p);
}

void SelectControllers::init(quonda::event::Event* e) {
    ClickableWindow::init(e);
    AdaptiveControls::ADAPTIVE_ONLY = false;
    // Dropping first keeps a repeated init from registering the listeners twice.
    listen(false);
    listen(true);
}

void SelectControllers::destroy(quonda::event::Event* e) {
    // Sets the flag to true whatever it was before init cleared it.
    AdaptiveControls::ADAPTIVE_ONLY = true;
    ClickableWindow::destroy(e);
    listen(false);
    if (!containers) return;
    // Walks a copy, so a panel that takes itself off the list while being removed cannot upset the
    // loop.
    for (const rt::Dynamic& entry : std::vector<rt::Dynamic>(containers->items))
        if (auto* panel = entry.as<SubContainer>()) panel->remove();
}

// Turns a released select, help or jump into a new player. Every early return leaves the event
// uncancelled, so other listeners still get it when the action is a different one, the list is
// full or the device has joined already.
void SelectControllers::onInput(const rt::Dynamic& value) {
    auto* event = value.as<quonda::event::ObjectEvent>();
    if (!event || !event->object.isString()) return;
    const std::string_view action = event->object.asString().view();
    if (action != "select" && action != "help" && action != "jump") return;
    if (!containers || containers->length() >= MAX_PLAYERS) return;
    rt::Ref<ControlsHandler> hub = ControlsHandler::instance();
    rt::Ref<AdaptiveControls> front = hub ? hub->get_adaptive() : nullptr;
    rt::Ref<quonda::controls::IControls> device = front ? front->current : nullptr;
    if (!device) return;
    for (const rt::Dynamic& entry : containers->items) {
        auto* region = entry.as<quonda::ui::Container>();
        // One device, one player: a second press on a joined device ends here.
        if (region && region->getControls().asObject() == device.get()) return;
    }
    // The length is read before the panel is appended, so the first player gets index 0.
    auto panel = rt::make<SubContainer>(containers->length(), device);
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance(); app && app->root)
        app->root->addChild(panel.get());
    containers->items.emplace_back(panel);
    if (!addContainer.isNull()) rt::call(addContainer, {rt::Dynamic(panel)});
    onResize(nullptr);
    // Cancelled only after a join, so that the same press does not also act elsewhere.
    event->cancel();
}

void SelectControllers::onMouseDown(const rt::Dynamic& event) {
    rt::Ref<ControlsHandler> hub = ControlsHandler::instance();
    if (hub && hub->keyboard) hub->keyboard->onMouseDown(event);
}

void SelectControllers::onResize(quonda::event::Event* e) {
    ClickableWindow::onResize(e);
    if (!tooltip || !container) return;
    const int32_t n = containers ? containers->length() : 0;
    const double W = container->getWidth(), H = container->getHeight();
    // Puts the hint in the middle of the next free quarter, filling row by row. With n at 0 it is
    // at 0.25 W and 0.25 H, at 1 it moves to 0.75 W, and at 2 it returns to 0.25 W with 0.75 H.
    tooltip->set_x(((n % 2) * 0.5 + 0.25) * W);
    tooltip->set_y((std::floor(n / 2.0) * 0.5 + 0.25) * H);
    showScreen();
}

// The screen under the panels: an opaque backdrop of the window skin over whatever the
// window opened on, and at its foot how many have joined and what begins and ends it.
void SelectControllers::showScreen() {
    if (!container) return;
    const double W = container->getWidth(), H = container->getHeight();
    // Made anew on each call, as it is built for the container's present size.
    const rt::Dynamic backdrop =
        quonda::ui::DrawableFactory::createFrom(quonda::data::ModHandler::getWindowUI(rt::String("join")), W, H);
    if (auto* shown = backdrop.as<quonda::display::Displayable>()) set_displayable(shown);
    if (!status || !statusText) return;
    const rt::Dynamic words = quonda::common::Lang::getText(rt::String("multiplayer"), rt::String("joined"));
    std::string line = words.as<quonda::common::mutable_::Mutable>()
                           ? rt::toText(words.as<quonda::common::mutable_::Mutable>()->get()).str()
                           : std::string();
    const std::string n = std::to_string(containers ? containers->length() : 0);
    // Only the first {n} is replaced, and a text without one is shown as it stands. If the lookup
    // gives no Mutable, the line is empty.
    if (const size_t at = line.find("{n}"); at != std::string::npos) line.replace(at, 3, n);
    statusText->set(rt::Dynamic(line));
    // The status is a child of this window, so the window's own position is taken off to place it
    // by the container: centred, 40 above the bottom.
    status->set_x(W * 0.5 - get_x());
    status->set_y(H - 40 - get_y());
}

// Asks before leaving: onCancelFunc goes to the prompt, and nothing is closed here. Without a full
// container there is nowhere to show the prompt and the call does nothing.
void SelectControllers::onCancel() {
    rt::Ref<quonda::adv::FullContainer> whole = quonda::adv::AdvApp::getFullContainer();
    if (!whole) return;
    const auto prompt = rt::make<quonda::ui::Prompt>(
        rt::Ref<quonda::ui::Container>(whole.get()),
        quonda::common::Lang::getText(rt::String("multiplayer"), rt::String("cancel_game")), onCancelFunc,
        rt::Dynamic());
    whole->addDisplay(rt::Dynamic(prompt), 2);
}

void SelectControllers::traverse(rt::Tracer& t) {
    t(inputListener);
    t(mouseListener);
    t(rt::Dynamic(heardFront));
    t(rt::Dynamic(statusText));
    ClickableWindow::traverse(t);
}

// Detaches no listener. Once these fields are empty listen(false) can no longer reach the front,
// so destroy has to come first.
void SelectControllers::clearReferences() {
    inputListener = mouseListener = rt::Dynamic();
    heardFront = nullptr;
    statusText = nullptr;
    ClickableWindow::clearReferences();
}

void SelectControllers::reflect(rt::ClassBuilder<SelectControllers>& c) {
    c.name("ui.SelectControllers")
        .parent<quonda::ui::ClickableWindow>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Ref<rt::ArrayObj>, rt::Dynamic, rt::Dynamic>()
        .staticFieldReadOnly("MAX_PLAYERS", &SelectControllers::MAX_PLAYERS)
        .fieldReadOnly("tooltip", &SelectControllers::tooltip)
        .fieldReadOnly("status", &SelectControllers::status)
        .fieldReadOnly("containers", &SelectControllers::containers)
        .field("addContainer", &SelectControllers::addContainer)
        .field("onCancelFunc", &SelectControllers::onCancelFunc)
        .method("onInput", &SelectControllers::onInput)
        .method("onMouseDown", &SelectControllers::onMouseDown)
        .method("onCancel", &SelectControllers::onCancel);
}

}  // namespace ui
