// The HUD's frame step: it drives the player character every game frame.

#include <climits>
#include <cmath>
#include <limits>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Bounds3D_Float.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Storage.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "ui/GUI.h"
#include "ui/GUISupport.h"
#include "ui/GameScreen.h"
#include "ui/Selection.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/area/AreaItems.h"
#include "world/info/BaseObjectInfo.h"
#include "world/ground/GroundWord.h"
#include "world/items/Item.h"
#include "world/area/ItemCallback.h"
#include "world/items/ItemParticle.h"
#include "world/objects/Object.h"
#include "world/info/ObjectInfo.h"

namespace ui {

namespace {

constexpr double kInfinityStep = std::numeric_limits<double>::infinity();

double signStep(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

quonda::common::Data* settingDataStep(const char* key) {
    rt::Ref<quonda::common::Settings> settings = quonda::adv::AdvApp::settings;
    return settings ? settings->get(rt::String(key)).get() : nullptr;
}

// The entry of the object's store when it holds a number.
bool storedNumberStep(const world::Object* o, const char* key, double& out) {
    if (!o || !o->storage) return false;
    rt::Ref<quonda::common::Data> d = o->storage->get(rt::String(key));
    if (!d || !(d->isInt() || d->isFloat() || d->isDouble())) return false;
    out = rt::toNumber(d->get());
    return true;
}

void setChannelStep(quonda::display::ColorTransform* ct, double (quonda::display::ColorTransform::*setter)(double),
                    double current, double value) {
    if (current != value) (ct->*setter)(value);
}

int32_t floorIntStep(double v) {
    return rt::doubleToInt(std::floor(v));
}

// A material blocks when its flag bit 0 is set: the area's shape value is 0 or more then.
bool blockingStep(world::Area* area, int32_t x, int32_t y, int32_t z) {
    return area->isBlocking(x, y, z) >= 0;
}

// The game's Shift test, read once it is registered: reading a static method by name makes
// a new function value each time.
const rt::Dynamic& shiftTestStep() {
    static rt::Dynamic& test = *new rt::Dynamic();
    if (test.isNull()) test = quonda::ModHandler::classMember("Main", "isShiftDown");
    return test;
}

const rt::Dynamic& noObjectsStep() {
    static const rt::Dynamic f = rt::makeFunction([](rt::Args) { return rt::Dynamic(false); }, 1);
    return f;
}

}  // namespace

bool GUI::canCollect(const rt::Dynamic& p) {
    auto* particle = p.as<world::ItemParticle>();
    if (!particle || !particle->body || !object) return true;
    return particle->body->getIgnoreCollide() != object->body.get();
}

bool GUI::isLadder(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t flag) {
    auto* area = object ? object->area.get() : nullptr;
    if (!area) return false;
    // Blocking and not a slope.
    if (area->isBlocking(x, y, z) != 0) return false;
    if ((area->getGround(x, y, z) & flag) != flag) return false;
    quonda::common::Bounds3D_Float* b = object->getAABB();
    if (!b) return false;
    if (dx >= 1 && floorIntStep(b->max_x) == x) return false;
    if (dx < 0 && floorIntStep(b->min_x) == x) return false;
    if (dy >= 1) return floorIntStep(b->max_y) != y;
    if (dy < 0) return floorIntStep(b->min_y) != y;
    return true;
}

void GUI::fallDamage(int32_t damage) {
    runObjectEvent("onDamage", "damage", rt::Dynamic(damage), rt::Dynamic());
    if (!object || !object->health || !object->max_health) return;
    const int32_t h = rt::toInt(object->health->get());
    const int32_t m = rt::toInt(object->max_health->get());
    const int64_t left = int64_t(h) - damage;
    object->health->set(rt::Dynamic(left < 1 ? 0 : int32_t(std::min<int64_t>(m, left))));
}

// What one frame step reads once and carries from step to step.
struct GUI::FrameStep {
    FrameStep(GUI* gui, double dt) : keep(gui), dt(dt) {}

    rt::Ref<GUI> keep;
    double dt;
    rt::Ref<world::Area> area;
    // Held: the character's hooks may take its body or definition away meanwhile.
    rt::Ref<physics::RigidBody> body;
    rt::Ref<world::Object> self;
    rt::Ref<world::BaseObjectInfo> info;
    world::ObjectInfo* objectInfo = nullptr;
    // The body's position; the cell of its feet.
    double bx = 0, by = 0, bz = 0, feetZ = 0;
    int32_t ix = 0, iy = 0, iz = 0;
    double gravity = 0;  // the scale the ladders' step settles
    bool onGround = false, flying = false;
    double flightPower = 0;
    bool jumpHeld = false, climbing = false;
    int32_t ladderX = 0, ladderY = 0;  // the side of the ladder climbed, 0 0 for none
    bool blocked = false, live = false, shift = false, flew = false;
    double moveScale = 1;
};

void GUI::advanceFrame(double dt) {
    FrameStep s(this, dt);
    LerpSprite::advanceFrame(dt);
    if (!beginFrameStep(s)) return;
    stepLook(s);
    stepWater(s);
    stepFallHeight(s);
    stepViewTint(s);
    collectItemsInReach(s);
    stepGroundAndFlight(s);
    stepLadders(s);
    stepMovement(s);
    if (s.blocked) return;
    if (!container->object.isNull()) keyLook(dt);
    stepHeldPresses(s);
    updateSelection();
}

bool GUI::beginFrameStep(FrameStep& s) {
    if (locked || !object || !container) return false;
    s.area = object->area;
    if (!s.area || rt::Dynamic(s.area).asObject() != screenArea().asObject()) return false;
    s.body = object->body;
    if (!s.body) return false;
    s.self = object;
    s.info = s.self->info;
    s.objectInfo = dynamic_cast<world::ObjectInfo*>(s.info.get());
    return true;
}

void GUI::stepLook(FrameStep& s) {
    if (const rt::Dynamic f = hook("handleLook"); !f.isNull())
        rt::call(f, {rt::Dynamic(s.dt), rt::Dynamic(s.keep)});
    else
        smoothLook();
    s.body->readPosition(s.bx, s.by, s.bz);
    s.ix = floorIntStep(s.bx), s.iy = floorIntStep(s.by);
    s.feetZ = s.bz + (s.info && s.info->aabb ? s.info->aabb->min_z : 0) + 0.01;
    s.iz = floorIntStep(s.feetZ);
}

// The body's damping and gravity in and under water.
void GUI::stepWater(FrameStep& s) {
    physics::RigidBody* body = s.body.get();
    if (const rt::Dynamic f = hook("handleWater"); !f.isNull()) {
        rt::call(f, {rt::Dynamic(s.dt), rt::Dynamic(s.keep)});
        s.gravity = body->getGravityScale();
        return;
    }
    world::Area& area = *s.area;
    double v;
    rt::Ref<rt::ArrayObj> shield = area.getWaterBlock(s.bx, s.by, s.bz);
    if (shield && shield->length() > 0) {
        v = 10;
    } else if (world::GroundWord::hasWater(area.getGround(s.ix, s.iy, s.iz + 1))) {
        v = 20;
    } else {
        const double level = world::GroundWord::waterLevel(area.getGround(s.ix, s.iy, s.iz));
        v = std::max(0.0, level / 7 - (s.feetZ - s.iz)) * 10 + 10;
    }
    if (body->getLinearDamping() != v) body->setLinearDamping(v);
    s.gravity = 1.5 - 0.05 * v;
}

// The height a fall is measured from.
void GUI::stepFallHeight(FrameStep& s) {
    physics::RigidBody* body = s.body.get();
    if (body->getLinearDamping() > 15 || body->getGravityScale() == 0 || std::fabs(s.bz - last_z) > 2) z_ground = s.bz;
    last_z = s.bz;
}

// The view takes the tint of the character, and of the eye when that is another object.
void GUI::stepViewTint(FrameStep& s) {
    if (!container->sprite || container->sprite->numChildren() <= 0) return;
    rt::Ref<quonda::display::DisplayObject> view = container->sprite->getChildAt(0);
    quonda::display::ColorTransform* ct = view ? view->colorTransform.get() : nullptr;
    if (!ct) return;
    using CT = quonda::display::ColorTransform;
    double r = 1, gg = 1, b = 1;
    if (s.self->__tint) r = s.self->__tint->r, gg = s.self->__tint->g, b = s.self->__tint->b;
    setChannelStep(ct, &CT::set_red, ct->red, r);
    setChannelStep(ct, &CT::set_green, ct->green, gg);
    setChannelStep(ct, &CT::set_blue, ct->blue, b);
    if (eye && eye != s.self && eye->__tint) {
        setChannelStep(ct, &CT::set_red, ct->red, ct->red * eye->__tint->r);
        setChannelStep(ct, &CT::set_green, ct->green, ct->green * eye->__tint->g);
        setChannelStep(ct, &CT::set_blue, ct->blue, ct->blue * eye->__tint->b);
    }
}

void GUI::collectItemsInReach(FrameStep& s) {
    double reach = 0.5;
    storedNumberStep(s.self.get(), "itemcollect", reach);
    quonda::common::Data* moving = settingDataStep("item_moving");
    const bool takeMoving = moving && moving->isBool() && rt::toBool(moving->get());
    world::ItemCallback* found = s.area->getObjectsAndItems(noObjectsStep(), canCollectFilter(),
                                                            s.self->getAABB(), reach, rt::Dynamic());
    if (!found) return;
    const std::vector<rt::Dynamic> items = found->items ? found->items->items : std::vector<rt::Dynamic>();
    for (const rt::Dynamic& v : items) {
        auto* p = v.as<world::ItemParticle>();
        if (!p || (!takeMoving && p->isMoving)) continue;
        if (s.self->collectItem(rt::Dynamic(p->item)))
            world::AreaItems::collect(s.area, s.self, rt::Ref<world::ItemParticle>(p));
    }
}

// Whether the character stands or flies, and the damage of a fall that ended.
void GUI::stepGroundAndFlight(FrameStep& s) {
    world::BaseObjectInfo* info = s.info.get();
    world::Area* area = s.area.get();
    s.onGround = world::BaseObject::_onGround(s.body.get(), area->info ? world::BaseObject::gravityOf(area) : 0);
    s.flightPower = info ? info->flight_power : 0;
    storedNumberStep(s.self.get(), "flight_power", s.flightPower);
    const double fp = s.flightPower;
    const double power = s.self->power ? rt::toNumber(s.self->power->get()) : 0;
    // Only a positive flight cost lets the character fly: the definitions' default of -1
    // means no flight (a negative cost would also add power while flying).
    s.flying = fp > 0 && power > fp * s.dt / 60;
    const double fallDamage = s.objectInfo ? s.objectInfo->fall_damage : 0;
    if (s.flying) {
        z_ground = s.bz;
        return;
    }
    if (!(fallDamage > 0) || !(s.onGround || blockingStep(area, s.ix, s.iy, s.iz - 1))) return;
    const double d = std::fabs(s.bz - z_ground);
    z_ground = s.bz;
    if (!(d > MIN_FALL_DAMAGE)) return;
    // A blow past the Int range (a fall from far away, a huge rate) is the largest one, not
    // the checked conversion's out-of-range value, which would read as no damage.
    const double blow = std::floor((d - MIN_FALL_DAMAGE) * fallDamage + 0.5);
    const int32_t damage = blow >= 2147483647.0 ? INT32_MAX : rt::doubleToInt(blow);
    if (damage <= 0 || !info || !hud::hasElement(info->xml, "onFall")) return;
    const rt::Dynamic apply = rt::CapturingFunction::make(
        {rt::Dynamic(s.keep)},
        [damage](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* gui = held[0].as<GUI>()) gui->fallDamage(damage);
            return rt::Dynamic();
        },
        0);
    runObjectEvent("onFall", "damage", rt::Dynamic(damage), apply);
}

// The nearest ladder the character can hold on to switches its gravity off.
void GUI::stepLadders(FrameStep& s) {
    s.jumpHeld = controls && controls->isPressed(14);
    s.climbing = allowClimb && !s.jumpHeld;
    if (s.climbing) {
        double limit = blockingStep(s.area.get(), s.ix, s.iy, s.iz - 1) ? 0.7 : kInfinityStep;
        static const int32_t dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int32_t dir = 0; dir < 4; ++dir) {
            const int32_t dx = dirs[dir][0], dy = dirs[dir][1];
            const int32_t nx = s.ix - dx, ny = s.iy - dy;
            const double d2 = (s.bx - (nx + 0.5)) * (s.bx - (nx + 0.5)) + (s.by - (ny + 0.5)) * (s.by - (ny + 0.5));
            if (d2 < limit && isLadder(nx, ny, s.iz, dx, dy, world::GroundWord::ladderFlag(dir))) {
                limit = d2;
                s.gravity = 0;
                s.ladderX = dx, s.ladderY = dy;
            }
        }
    }
    if (s.body->getGravityScale() != s.gravity) s.body->setGravityScale(s.gravity);
}

// The controls move the character, or its movement hook does; a flight sound stops with
// the flight.
void GUI::stepMovement(FrameStep& s) {
    s.blocked = (controls && controls->currentPriority() > 0) || !quonda::Application::hasFocus;
    if (s.blocked) {
        endPress(true, nullptr, false);
        endPress(false, nullptr, false);
    } else {
        s.live = !container->object.isNull();
    }
    // Shift held on a keyboard, or the pad's stand-in for it; input that is no controls
    // scheme holds nothing.
    if (controls) {
        const rt::Dynamic& isShiftDown = shiftTestStep();
        s.shift = !isShiftDown.isNull() && rt::toBool(rt::call(isShiftDown, {rt::Dynamic(controls)}));
    }
    s.moveScale = s.shift ? 0.5 : 1.0;
    const rt::Dynamic handleMovement = s.live ? hook("handleMovement") : rt::Dynamic();
    if (!handleMovement.isNull())
        rt::call(handleMovement, {rt::Dynamic(s.keep), rt::Dynamic(s.dt), rt::Dynamic(s.moveScale)});
    else
        moveByControls(s);
    if (!s.flew && !flight_sfx.isNull()) {
        rt::callMethod(flight_sfx, "kill", {});
        flight_sfx = rt::Dynamic();
    }
}

void GUI::moveByControls(FrameStep& s) {
    double mx = 0, my = 0;
    if (s.live && controls) {
        mx = controls->getStrength(6) - controls->getStrength(4);
        my = controls->getStrength(2) - controls->getStrength(0);
    }
    physics::RigidBody* body = s.body.get();
    if (s.climbing && body->getGravityScale() == 0 && !s.onGround) {
        const double force = mx == 0 && my == 0 ? 50 : 150;
        if (s.self->jump_frames > 0) s.self->endJump(rt::Dynamic(container));
        holdToLadder(s, force);
    } else if (s.live) {
        jumpOrFly(s);
    }
    if (mx == 0 && my == 0) {
        if (const rt::Dynamic f = hook("handleStop"); !f.isNull())
            rt::call(f, {rt::Dynamic(s.keep), rt::Dynamic(s.dt), rt::Dynamic(s.moveScale)});
        else if (!container->object.isNull() && body->getNumShapes() > 0 && s.info)
            body->getShape(0)->setFriction(s.info->stopFriction);
        return;
    }
    const double climb = s.climbing && body->getGravityScale() == 0 ? ladderClimb(s, mx, my) : 0;
    walk(s, mx, my, climb);
}

// Presses the character against its ladder through the middle of its body. The body's mass
// centre is its origin, at the feet: pushed there, with the ladder's block pushing back
// higher up, the character tipped over until its feet stood in the block's cell and the
// ladder was lost. A force, spent in one step of the physics: a whole tick's impulse pressed
// so hard that the block's friction held the character against the climb.
void GUI::holdToLadder(FrameStep& s, double force) {
    const quonda::common::Bounds3D_Float* b = s.self->getAABB();
    s.body->applyForce(-s.ladderX * force * s.dt, -s.ladderY * force * s.dt, 0, (b->min_x + b->max_x) / 2,
                       (b->min_y + b->max_y) / 2, (b->min_z + b->max_z) / 2);
}

// The jump key jumps, flies with power, or ends a jump when let go.
void GUI::jumpOrFly(FrameStep& s) {
    world::Object& self = *s.self;
    if (s.jumpHeld && self.jump()) {
        self.jumpStrength = 1.0;
        z_ground = s.bz;
        runObjectEvent("onJump", "fly", rt::Dynamic(false), rt::Dynamic());
    } else if (s.jumpHeld && !s.shift && s.flying) {
        if (!(self.jump_frames < 0.25)) return;
        const double p = self.jumpStrength;
        if (s.objectInfo && !s.info->flight_sfx.isNull() && flight_sfx.isNull())
            flight_sfx = quonda::ModHandler::callClass(
                "Main", "playSoundAt",
                {rt::Dynamic(s.area), rt::Dynamic(s.self), rt::Dynamic(s.info->flight_sfx), rt::Dynamic(true)});
        s.flew = true;
        self.charge(-(s.flightPower * s.dt / 60));
        self.jump_frames = 0.25;
        self.jumpStrength = 0.6;
        if (p == 1.0) runObjectEvent("onJump", "fly", rt::Dynamic(true), rt::Dynamic());
    } else if (!s.jumpHeld && self.jump_frames > 0) {
        self.endJump(rt::Dynamic(container));
    }
}

// On a ladder the push towards or away from it climbs, whichever way the character faces;
// off the ground that push no longer walks. Halves the move scale.
double GUI::ladderClimb(FrameStep& s, double& mx, double& my) {
    physics::Mat3 r;
    s.body->readRotation(r);
    double ex = 0, ey = 1, ez = 0;
    if (s.self->__eye && s.self->__eye->rotation) {
        const physics::Mat3& e = *s.self->__eye->rotation;
        ex = e.e01, ey = e.e11, ez = e.e21;
    }
    const double fx = -(r.e00 * ex + r.e01 * ey + r.e02 * ez);
    const double fy = -(r.e10 * ex + r.e11 * ey + r.e12 * ez);
    double faceX = -signStep(fx), faceY = -signStep(fy);
    if (std::fabs(fx) > std::fabs(fy))
        faceY = 0;
    else
        faceX = 0;
    s.moveScale *= 0.5;
    const double sign = signStep(world::BaseObject::gravityOf(s.area.get()));
    double climb;
    if ((faceX == 0) == (s.ladderX == 0)) {
        climb = sign * my;
        if (faceX != s.ladderX || faceY != s.ladderY) climb = -climb;
        if (!s.onGround) my = 0;
    } else {
        climb = sign * mx * (s.ladderX * faceY - s.ladderY * faceX);
        if (!s.onGround) mx = 0;
    }
    return climb;
}

// Moves the character along the camera's ground axes; its view bobs while it walks.
void GUI::walk(FrameStep& s, double mx, double my, double climb) {
    // Held: the adjustment hook may give the shared vector another point.
    const rt::Ref<quonda::renderer::Point> moveHeld = __point();
    quonda::renderer::Point* move = moveHeld.get();
    auto* camera = rt::readMember(rt::Dynamic(container), "camera", true).as<quonda::renderer::Camera>();
    quonda::renderer::Basis* basis = camera ? camera->rotation.get() : nullptr;
    if (basis && basis->v && basis->w) {
        const quonda::renderer::Point& v = *basis->v;
        const quonda::renderer::Point& w = *basis->w;
        const double ux = v.y * w.z - v.z * w.y, uy = v.z * w.x - v.x * w.z;
        move->set(ux * mx + uy * my, v.x * mx + v.y * my, climb);
    } else {
        move->set(mx, my, climb);
    }
    if (const rt::Dynamic f = hook("adjustMovement"); !f.isNull())
        rt::call(f, {rt::Dynamic(s.keep), rt::Dynamic(moveHeld), rt::Dynamic(s.dt)});
    moveFrames += s.dt;
    if (s.self->move(move->x, move->y, move->z, s.dt, s.moveScale) && s.info)
        container->set_offsetZ(std::sin(s.info->bob_speed * s.self->bob_f) * s.info->bob_ht);
}

// The use and alternate-use keys held on an object or at the selection.
void GUI::stepHeldPresses(FrameStep& s) {
    const rt::Ref<world::Item> item = getSelectedItem();
    if (controls && controls->isPressed(8) && (!cursorItem || !cursorItem->__info)) {
        if (pressObject && pressObject->area) {
            rt::Ref<world::BaseObject> held = pressObject;
            held->onHold(rt::Dynamic(container), eye, s.dt);
        } else if (selection && selection->pos && selection->pos->x != kInfinityStep && pressAction) {
            rt::Ref<world::Action> held = pressAction;
            held->onHold(rt::Dynamic(item), rt::Dynamic(selection), s.dt, vars, rt::Dynamic(locals));
        }
    }
    if (controls && controls->isPressed(12)) {
        if (altPressObject && altPressObject->area) {
            rt::Ref<world::BaseObject> held = altPressObject;
            held->onAltHold(rt::Dynamic(container), eye, s.dt);
        } else if (altPressAction) {
            rt::Ref<world::Action> held = altPressAction;
            held->onAltHold(rt::Dynamic(item), rt::Dynamic(selection), s.dt, vars, rt::Dynamic(locals));
        }
    }
}

}  // namespace ui
