// The look angles: input moves the targets, the frame step lets the angles follow them;
// the cursor item sits under the pointer while a window is open, else in the middle.

#include <algorithm>
#include <cmath>

#include "physics/RigidBody.h"
#include "physics/Transform.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/controls/IControls.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "world/objects/Object.h"

namespace ui {

namespace {

constexpr double kTiltLimitLook = 1.3089969389957472;
constexpr double kDegreeLook = 3.141592653589793 / 180;

quonda::common::Data* settingLook(const char* key) {
    rt::Ref<quonda::common::Settings> settings = quonda::adv::AdvApp::settings;
    if (!settings) return nullptr;
    return settings->get(rt::String(key)).get();
}

bool isNumberLook(const quonda::common::Data* d) {
    return d && (d->isInt() || d->isFloat() || d->isDouble());
}

// A setting stored as a finite number, else the fallback. The file's numbers are brought
// inside their ranges as it is read, but a script may store any number since.
double numberSettingLook(const char* key, double fallback) {
    quonda::common::Data* d = settingLook(key);
    const double v = isNumberLook(d) ? rt::toNumber(d->get()) : fallback;
    return std::isfinite(v) ? v : fallback;
}

bool boolSettingLook(const char* key) {
    quonda::common::Data* d = settingLook(key);
    return d && d->isBool() && rt::toBool(d->get());
}

// A field of the event's data read by name as a number.
// By name: the event's object is a script's anonymous record.
double eventFieldLook(const rt::Dynamic& e, const char* name) {
    auto* event = e.as<quonda::event::ObjectEvent>();
    if (!event || event->object.isNull()) return 0;
    const rt::Dynamic v = rt::readMember(event->object, name, true);
    if (v.isNull()) return 0;
    const double n = rt::toNumber(v);
    return std::isnan(n) && !v.isNumber() ? 0 : n;
}

double approachLook(double current, double target, double s) {
    if (std::fabs(current - target) < 0.0001) return target;
    return (1 - s) * target + s * current;
}

}  // namespace

void GUI::look(double dx, double dy) {
    target_pan += dx * kDegreeLook;
    if (boolSettingLook("invert_y")) dy = -dy;
    target_tilt = std::clamp(target_tilt + dy * kDegreeLook, -kTiltLimitLook, kTiltLimitLook);
    // A NaN from the input must not stick in the angles.
    if (std::isnan(target_tilt)) target_tilt = tilt;
}

void GUI::mouseMove(const rt::Dynamic& e) {
    if (locked || !container || container->object.isNull()) return;
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    if (!app || app->speed_mod <= 0 || app->isPaused() || !quonda::app::Application::hasFocus) return;
    auto* event = e.as<quonda::event::TEvent>();
    if (!event || (event->dx == 0 && event->dy == 0)) return;
    const double s = numberSettingLook("mouse_sensitivity", 0);
    look(s * event->dx, s * event->dy);
    lookFrames += 1;
}

void GUI::cursorMove(const rt::Dynamic& e) {
    auto* shown = cursor.as<quonda::display::DisplayObject>();
    if (!shown || !container) return;
    auto* event = e.as<quonda::event::TEvent>();
    if (controls && controls->currentPriority() > 0 && event) {
        quonda::renderer::Point2D* p = point().get();
        p->x = event->stageX;
        p->y = event->stageY;
        if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance()) app->stageToRoot(p, false);
        globalToLocal(p, false);
        shown->set_x(p->x);
        shown->set_y(p->y);
        return;
    }
    shown->set_x(container->getWidth() * 0.5);
    shown->set_y(container->getHeight() * 0.5);
}

void GUI::changeRotation(const rt::Dynamic& e) {
    // By name: the event's object is a script's anonymous record.
    pan = target_pan = eventFieldLook(e, "z");
}

void GUI::changeEyeRotation(const rt::Dynamic& e) {
    // By name: the event's object is a script's anonymous record.
    tilt = target_tilt = eventFieldLook(e, "x");
}

void GUI::smoothLook() {
    rt::Ref<GUI> keep(this);
    const double s = numberSettingLook("camera_smooth", 0.5);
    if (tilt != target_tilt && eye && eye->eye_ && eye->eye_->position && eye->eye_->rotation) {
        tilt = approachLook(tilt, target_tilt, s);
        // The eye's own event would stop the tilt after one step while the pan still moves.
        const bool notify = !(eye == object && pan != target_pan);
        eye->setEyeRotation(tilt, 0, 0, false, notify);
        // The tilt skips the eye's whole view update, but the held tool hangs from the
        // eye: left where it was, it rose or sank in the view until the body next moved.
        eye->updateViewTransform();
    }
    if (pan != target_pan && object && object->body) {
        if (rotatePower > 0) {
            if (physics::RigidBody* body = object->body.get()) {
                body->addAngularVelocity(0, 0, (target_pan - pan) * rotatePower);
                body->wakeUp();
            }
            target_pan = pan;
        } else {
            pan = approachLook(pan, target_pan, s);
            object->setRotation(0, 0, pan, false);
        }
    }
}

void GUI::keyLook(double dt) {
    if (!controls) return;
    const double lx = controls->getStrength(22) - controls->getStrength(20);
    const double ly = controls->getStrength(18) - controls->getStrength(16);
    if (lx == 0 && ly == 0) return;
    const double sens = numberSettingLook("look_sensitivity", 0);
    look(sens * lx * dt, sens * ly * dt);
    lookFrames += dt;
}

}  // namespace ui
