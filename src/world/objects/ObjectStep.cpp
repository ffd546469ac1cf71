// The object's frame step: what it does once per "update" while it is in an area.

#include <cmath>

#include "physics/Mat3.h"
#include "physics/Vec3.h"
#include "quonda/common/Data.h"
#include "quonda/common/Utils.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/lerp/LerpTracks.h"
#include "render/LightManager.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Expr.h"
#include "script/Locals.h"
#include "world/area/Area.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/ObjectInfo.h"
#include "world/lights/Billboard.h"
#include "world/objects/Object.h"

namespace world {

namespace {

double stepSign(double v) {
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

double stepAmount(const rt::Dynamic& event) {
    if (auto* fe = event.as<quonda::event::FloatEvent>()) return fe->value;
    // By name: a script may send any event object with a value.
    return rt::toNumber(rt::readMember(event, "value", false));
}

// The light flicker clock of the lighting, 0 until the lighting runs.
double fadeClock() {
    return render::LightManager::fade_ct;
}

}  // namespace

void Object::handle_frame(const rt::Dynamic& event) {
    const double dt = stepAmount(event);
    if (body) {
        stepJump(dt);
        stepBody(dt);
    }
    if (power_group.isNull() && (power_gen != 0 || power_use != 0)) charge((power_gen - power_use) * dt / 60);
    if (!area) return;
    if (!onFrame.isNull()) {
        rt::checkNotNull(vars.get())->set("frames", rt::Dynamic(dt));
        try {
            runParsed(onFrame, rt::Dynamic());
        } catch (...) {
            // A hook that fails every frame (one past a budget) is reported once.
            const rt::Dynamic error = rt::currentErrorValue();
            rt::String text = rt::toText(error);
            if (text != frameFailure_) {
                frameFailure_ = std::move(text);
                quonda::common::Utils::printExceptionTrace(error);
            }
        }
    }
    if (auto* t = tracks.as<quonda::lerp::LerpTracks>()) {
        t->advanceFrame(rt::Dynamic(rt::Ref<Object>(this)), dt);
        // A completion callback may have replaced or dropped the tracks.
        if (auto* now = tracks.as<quonda::lerp::LerpTracks>(); now && (!now->tracks || now->tracks->size() == 0))
            tracks = rt::Dynamic();
    }
    stepGlow();
    stepBillboards(dt);
    if (keepUpright && body) {
        physics::Mat3 r;
        physics::Vec3 e;
        body->readRotation(r);
        r.toEulerXyz(e);
        if (e.x != 0 || e.y != 0) body->addAngularVelocity(-e.x, -e.y, 0);
    }
}

rt::Dynamic Object::runParsed(const rt::Dynamic& tree, const rt::Dynamic& locals) {
    const std::shared_ptr<script::Expr> expr = parsed_.get(tree);
    return quonda::eventscript::EventHandler::interpret(expr, vars,
                                                        rt::Ref<script::Locals>(locals.as<script::Locals>()));
}

// The upward push of a jump: the part of dt the jump still had, at the definition's jump
// strength (times a Float "jump" entry of the storage), against the area's gravity.
void Object::stepJump(double dt) {
    if (!(jump_frames > 0)) return;
    double t = dt;
    if (dt < jump_frames) {
        jump_frames -= dt;
    } else if (jump_frames > 0.1 && jumpStrength < 1.0) {
        // A weak jump is cut short: a last sliver ends it on a later step.
        jump_frames = 0.01;
    } else {
        t = jump_frames;
        endJump(rt::Dynamic());
    }
    ObjectInfo* def = getObjectInfo();
    double a = (def ? def->jump : 0) * jumpStrength;
    rt::Ref<quonda::common::Data> factor = rt::checkNotNull(storage.get())->get(rt::String("jump"));
    if (factor->isFloat()) a *= rt::toNumber(factor->getFloat());
    if (a > 0) body->addLinearVelocity(0, 0, -a * SCALE * stepSign(gravityOf(area.get())) * t);
}

// Mirrors the body's movement into the view: the view and model matrices are refreshed at
// most once, and one "body_moved" tells listeners, whether the body moved, turned or both.
void Object::stepBody(double) {
    physics::Vec3 p;
    body->readPosition(p);
    bool moved = false, turned = false;
    // The last place and turn are the object's memory of the body; a script that cleared one
    // makes the next step count as a move.
    const bool forgot = !last_;
    physics::Vec3& last = rt::scratch(last_);
    if (forgot || p.x != last.x || p.y != last.y || p.z != last.z) {
        last.set(p.x, p.y, p.z);
        moved = true;
        updateView();
        updateTransform();
    }
    rt::Ref<physics::Vec3> factor = body->getRotationFactor();
    if (factor->x * factor->x + factor->y * factor->y + factor->z * factor->z != 0) {
        physics::Mat3 r;
        physics::Vec3 e;
        body->readRotation(r);
        r.toEulerXyz(e);
        const bool forgotTurn = !lastRot_;
        physics::Vec3& lastRot = rt::scratch(lastRot_);
        if (forgotTurn || e.x != lastRot.x || e.y != lastRot.y || e.z != lastRot.z) {
            lastRot.set(e.x, e.y, e.z);
            turned = true;
            if (!moved) {
                updateView();
                updateTransform();
            }
        }
    }
    if (moved || turned) dispatchEvent(rt::make<quonda::event::Event>(rt::String(BODY_MOVED)).get());
}

// Models glow while the object shows its children or its network has power; a fade depth
// above 0 makes the glow pulse with the light flicker clock.
void Object::stepGlow() {
    double g = 0;
    if (childrenShown || (!power_group.isNull() && hasPower()))
        g = fadeEmissive == 0 ? 1.0 : fadeEmissive * std::sin(fadeClock() * fadeSpeed) + (1 - fadeEmissive);
    if (!models) return;  // a script cleared the list: no models glow
    for (const rt::Dynamic& d : models->items)
        if (auto* m = d.as<quonda::voxels::world::Model>(); m && m->emissionTint) m->emissionTint->a = g;
}

// A billboard whose picture changed, or that its object carried elsewhere, is refiled
// under the chunk of its new place.
void Object::stepBillboards(double dt) {
    // Held here: the area's move hook is a script that may clear the object's list.
    const rt::Ref<rt::ArrayObj> list = billboards;
    if (!list) return;
    for (size_t i = 0; i < list->items.size(); ++i) {
        const rt::Dynamic b = list->items[i];
        if (auto* bb = b.as<Billboard>()) bb->updateIn(area.get(), dt);
    }
}

}  // namespace world
