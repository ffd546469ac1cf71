// The HUD's frame step: the look, then the world's player controller moves the character,
// then the held presses and the selection.

#include <cmath>
#include <limits>

#include "quonda/controls/IControls.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "script/Locals.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "ui/Selection.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/items/Item.h"
#include "world/objects/ControlCode.h"
#include "world/objects/Object.h"

namespace ui {

namespace {

// Calls the setter only when the channel differs, so a steady tint costs no setter calls from
// frame to frame.
void setChannel(quonda::display::ColorTransform* ct, double (quonda::display::ColorTransform::*setter)(double),
                double current, double value) {
    if (current != value) (ct->*setter)(value);
}

}  // namespace

bool GUI::canCollect(const rt::Dynamic& p) {
    return world::PlayerController::canCollect(object.get(), p);
}

bool GUI::isLadder(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t flag) {
    return object && motion.isLadder(*object, x, y, z, dx, dy, flag);
}

// The order matters: the look turns first, the controller then reads the feet and steps water,
// falls, ground and ladders, and movement comes last, before the held presses and the selection
// that depend on where the character ended up.
void GUI::advanceFrame(double dt) {
    rt::Ref<GUI> keep(this);
    LerpSprite::advanceFrame(dt);
    // Stands before the early return, so the aim mark is also brought up to date in frames where
    // the character does not move.
    showAimMark();
    const world::PlayerController::Scope frame(motion);
    if (!beginFrameStep(dt)) return;
    stepLook(dt);
    motion.readFeet();
    motion.stepWater();
    motion.stepFallHeight();
    stepViewTint();
    motion.collectItemsInReach(canCollectFilter());
    motion.stepGroundAndFlight();
    motion.stepLadders();
    // Asked once, so the releases, the movement and the early return below all act on the same
    // answer.
    const bool blocked = motion.inputBlocked();
    releasePressesWhenBlocked(blocked);
    // Movement runs even when input is blocked and is told so; only the look keys, held presses
    // and selection update are skipped.
    stepHeadBob(motion.stepMovement(blocked));
    if (blocked) return;
    if (!container->object.isNull()) keyLook(dt);
    stepHeldPresses(dt);
    updateSelection();
}

// The character moves only while it stands in the area the screen shows.
bool GUI::beginFrameStep(double dt) {
    if (locked || !object || !container) return false;
    // Compared by identity. Once the character is in another area than the one shown, its frame
    // step stops until the two agree again.
    if (!object->area || rt::Dynamic(object->area).asObject() != screenArea().asObject()) return false;
    world::PlayerController::View view;
    view.owner = rt::Dynamic(rt::Ref<GUI>(this));
    view.screen = eventScreen();
    view.controls = controls.get();
    quonda::renderer::Camera* camera = container->camera.get();
    view.camera = camera ? camera->rotation.get() : nullptr;
    // This scratch point is static and shared by every HUD, so nothing left in it by one HUD's
    // step can be relied on after another's.
    view.move = &point_();
    view.hasCharacter = !container->object.isNull();
    return motion.begin(object, view, dt);
}

void GUI::stepLook(double dt) {
    // A handleLook hook replaces the smoothing entirely; a script that defines it must move the
    // look itself.
    if (const rt::Dynamic f = hook("handleLook"); !f.isNull())
        rt::call(f, {rt::Dynamic(dt), rt::Dynamic(rt::Ref<GUI>(this))});
    else
        smoothLook();
}

// The view takes the tint of the character, and of the eye when that is another object.
void GUI::stepViewTint() {
    if (!object || !container || container->numChildren() <= 0) return;
    rt::Ref<quonda::display::DisplayObject> view = container->getChildAt(0);
    quonda::display::ColorTransform* ct = view ? view->colorTransform.get() : nullptr;
    if (!ct) return;
    using CT = quonda::display::ColorTransform;
    // Starts from 1 in each channel, so a character that loses its tint gets the plain view back.
    double r = 1, gg = 1, b = 1;
    if (object->tint_) r = object->tint_->r, gg = object->tint_->g, b = object->tint_->b;
    setChannel(ct, &CT::set_red, ct->red, r);
    setChannel(ct, &CT::set_green, ct->green, gg);
    setChannel(ct, &CT::set_blue, ct->blue, b);
    if (eye && eye != object && eye->tint_) {
        // Multiplies what the three calls above have just written, so it must follow them. A
        // character red of 0.8 and an eye red of 0.5 give 0.4; the next frame writes 0.8 again
        // first, so the product does not shrink over time.
        setChannel(ct, &CT::set_red, ct->red, ct->red * eye->tint_->r);
        setChannel(ct, &CT::set_green, ct->green, ct->green * eye->tint_->g);
        setChannel(ct, &CT::set_blue, ct->blue, ct->blue * eye->tint_->b);
    }
}

// A window that owns the input, or a lost focus, lets go of the held presses.
void GUI::releasePressesWhenBlocked(bool blocked) {
    // Runs in each blocked frame, but after the first one endPress finds the fields empty and does
    // nothing.
    if (!blocked) return;
    endPress(true, nullptr, false);
    endPress(false, nullptr, false);
}

// The view bobs while the character walks.
void GUI::stepHeadBob(double bob) {
    // NaN means the movement step has no bob to report; the offset then keeps its last value.
    if (!std::isnan(bob)) container->set_offsetZ(bob);
}

// The use and alternate-use keys held on an object or at the selection.
void GUI::stepHeldPresses(double dt) {
    const rt::Ref<world::Item> item = getSelectedItem();
    // The same cursor rule as in onPress: while an item is carried, holding select acts on
    // nothing.
    if (controls && controls->isPressed(world::ControlCode::SELECT) && (!cursorItem || !cursorItem->info_)) {
        // A structure without an area has left the world, so it is no longer held even though
        // pressObject still points to it.
        if (pressObject && pressObject->area) {
            rt::Ref<world::BaseObject> held = pressObject;
            held->onHold(rt::Dynamic(container), eye, dt);
        } else if (selection && selection->pos && selection->pos->x != std::numeric_limits<double>::infinity() &&
                   pressAction) {
            // The local keeps the action alive if its onHold ends the press and clears
            // pressAction.
            rt::Ref<world::Action> held = pressAction;
            held->onHold(rt::Dynamic(item), rt::Dynamic(selection), dt, vars, rt::Dynamic(locals));
        }
    }
    if (controls && controls->isPressed(world::ControlCode::ALTERNATE)) {
        if (altPressObject && altPressObject->area) {
            rt::Ref<world::BaseObject> held = altPressObject;
            held->onAltHold(rt::Dynamic(container), eye, dt);
        } else if (altPressAction) {
            // No test of the selection's position here, unlike select: the alternate action is
            // held even when nothing is aimed at.
            rt::Ref<world::Action> held = altPressAction;
            held->onAltHold(rt::Dynamic(item), rt::Dynamic(selection), dt, vars, rt::Dynamic(locals));
        }
    }
}

}  // namespace ui
