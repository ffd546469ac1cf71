#include "world/objects/PlayerController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/Transform.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Storage.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/IControls.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Point.h"
#include "runtime/ArrayObj.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/area/AreaItems.h"
#include "world/area/ItemCallback.h"
#include "world/base/WorldHost.h"
#include "world/ground/GroundWord.h"
#include "world/info/AreaInfo.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/ObjectInfo.h"
#include "world/info/XmlRead.h"
#include "world/items/Item.h"
#include "world/items/ItemParticle.h"
#include "world/objects/ControlCode.h"
#include "world/objects/Object.h"

namespace world {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double signOf(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int32_t floorInt(double v) {
    return rt::doubleToInt(std::floor(v));
}

quonda::common::Data* setting(const char* key) {
    rt::Ref<quonda::common::Settings> settings = quonda::adv::AdvApp::settings;
    return settings ? settings->get(rt::String(key)).get() : nullptr;
}

// The entry of the object's store when it holds a number.
bool storedNumber(const Object* o, const char* key, double& out) {
    if (!o || !o->storage) return false;
    rt::Ref<quonda::common::Data> d = o->storage->get(rt::String(key));
    if (!d || !(d->isInt() || d->isFloat() || d->isDouble())) return false;
    out = rt::toNumber(d->get());
    return true;
}

// A material blocks when its flag bit 0 is set: the area's shape value is 0 or more then.
bool blocking(Area* area, int32_t x, int32_t y, int32_t z) {
    return area->isBlocking(x, y, z) >= 0;
}

const rt::Dynamic& noObjects() {
    static const rt::Dynamic f = rt::makeFunction([](rt::Args) { return rt::Dynamic(false); }, 1);
    return f;
}

// The damage of a fall once its event completes: the definition's damage event, then the
// health it leaves.
void applyFallDamage(const rt::Dynamic& screen, const rt::Ref<Object>& object, int32_t damage) {
    PlayerController::runObjectEvent(screen, object, "onDamage", "damage", rt::Dynamic(damage), rt::Dynamic());
    if (!object || !object->health || !object->max_health) return;
    const int32_t h = rt::toInt(object->health->get());
    const int32_t m = rt::toInt(object->max_health->get());
    const int64_t left = int64_t(h) - damage;
    object->health->set(rt::Dynamic(left < 1 ? 0 : int32_t(std::min<int64_t>(m, left))));
}

}  // namespace

// What one frame step reads once and carries from step to step.
struct PlayerController::Frame {
    View view;
    double dt = 0;
    rt::Ref<Area> area;
    // Held: the character's hooks may take its body or definition away meanwhile.
    rt::Ref<physics::RigidBody> body;
    rt::Ref<Object> self;
    rt::Ref<BaseObjectInfo> info;
    ObjectInfo* objectInfo = nullptr;
    // The body's position; the cell of its feet.
    double bx = 0, by = 0, bz = 0, feetZ = 0;
    int32_t ix = 0, iy = 0, iz = 0;
    double gravity = 0;  // the scale the ladders' step settles
    bool onGround = false, flying = false;
    double flightPower = 0;
    bool jumpHeld = false, climbing = false;
    int32_t ladderX = 0, ladderY = 0;  // the side of the ladder climbed, 0 0 for none
    bool live = false, shift = false, flew = false;
    double moveScale = 1;
};

PlayerController::PlayerController(State& state) : state_(state), frame_(std::make_unique<Frame>()) {}

PlayerController::~PlayerController() = default;

void PlayerController::takeOver(const Object& object) {
    if (physics::RigidBody* body = object.body.get()) {
        double x = 0, y = 0, z = 0;
        body->readPosition(x, y, z);
        state_.z_ground = state_.last_z = z;
    }
    if (auto* info = dynamic_cast<const ObjectInfo*>(object.info.get())) state_.allowClimb = info->allow_climb;
}

bool PlayerController::begin(const rt::Ref<Object>& object, const View& view, double dt) {
    Frame& f = *frame_;
    f = Frame();
    if (!object || !object->body || !object->area) return false;
    f.view = view;
    f.dt = dt;
    f.area = object->area;
    f.body = object->body;
    f.self = object;
    f.info = object->info;
    f.objectInfo = dynamic_cast<ObjectInfo*>(f.info.get());
    return true;
}

void PlayerController::end() {
    *frame_ = Frame();
}

rt::Dynamic PlayerController::hook(const Object* object, const char* name) {
    if (!object || !object->vars) return rt::Dynamic();
    const rt::Dynamic f = object->vars->get(rt::String(name));
    return rt::isFunctionValue(f) ? f : rt::Dynamic();
}

void PlayerController::runObjectEvent(const rt::Dynamic& screen, const rt::Ref<Object>& object, const char* name,
                                      const char* local, const rt::Dynamic& value, const rt::Dynamic& onComplete) {
    if (!object || !object->info) return;
    rt::Ref<quonda::eventscript::IXml> xml = object->info->xml;
    if (!xml || !XmlRead::hasElement(xml, name)) return;
    quonda::adv::AdvApp::runEvent(screen, rt::String(name), xml, rt::Dynamic(object), onComplete, object->vars,
                                  local ? rt::String(local) : rt::String(), value);
}

bool PlayerController::canCollect(const Object* object, const rt::Dynamic& p) {
    auto* particle = p.as<ItemParticle>();
    if (!particle || !particle->body || !object) return true;
    return particle->body->getIgnoreCollide() != object->body.get();
}

bool PlayerController::isLadder(const Object& object, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy,
                                int32_t flag) const {
    Area* area = object.area.get();
    if (!area) return false;
    // Blocking and not a slope.
    if (area->isBlocking(x, y, z) != 0) return false;
    if ((area->getGround(x, y, z) & flag) != flag) return false;
    quonda::common::Bounds3D_Float* b = const_cast<Object&>(object).getAABB();
    if (!b) return false;
    if (dx >= 1 && floorInt(b->max_x) == x) return false;
    if (dx < 0 && floorInt(b->min_x) == x) return false;
    if (dy >= 1) return floorInt(b->max_y) != y;
    if (dy < 0) return floorInt(b->min_y) != y;
    return true;
}

void PlayerController::readFeet() {
    Frame& f = *frame_;
    f.body->readPosition(f.bx, f.by, f.bz);
    f.ix = floorInt(f.bx), f.iy = floorInt(f.by);
    f.feetZ = f.bz + (f.info && f.info->aabb ? f.info->aabb->min_z : 0) + 0.01;
    f.iz = floorInt(f.feetZ);
}

// The body's damping and gravity in and under water.
void PlayerController::stepWater() {
    Frame& f = *frame_;
    physics::RigidBody* body = f.body.get();
    if (const rt::Dynamic h = hook(f.self.get(), "handleWater"); !h.isNull()) {
        rt::call(h, {rt::Dynamic(f.dt), f.view.owner});
        f.gravity = body->getGravityScale();
        return;
    }
    Area& area = *f.area;
    double v;
    rt::Ref<rt::ArrayObj> shield = area.getWaterBlock(f.bx, f.by, f.bz);
    if (shield && shield->length() > 0) {
        v = 10;
    } else if (GroundWord::hasWater(area.getGround(f.ix, f.iy, f.iz + 1))) {
        v = 20;
    } else {
        const double level = GroundWord::waterLevel(area.getGround(f.ix, f.iy, f.iz));
        v = std::max(0.0, level / 7 - (f.feetZ - f.iz)) * 10 + 10;
    }
    if (body->getLinearDamping() != v) body->setLinearDamping(v);
    f.gravity = 1.5 - 0.05 * v;
}

// The height a fall is measured from.
void PlayerController::stepFallHeight() {
    Frame& f = *frame_;
    physics::RigidBody* body = f.body.get();
    if (body->getLinearDamping() > 15 || body->getGravityScale() == 0 || std::fabs(f.bz - state_.last_z) > 2)
        state_.z_ground = f.bz;
    state_.last_z = f.bz;
}

void PlayerController::collectItemsInReach(const rt::Dynamic& itemFilter) {
    Frame& f = *frame_;
    double reach = 0.5;
    storedNumber(f.self.get(), "itemcollect", reach);
    quonda::common::Data* moving = setting("item_moving");
    const bool takeMoving = moving && moving->isBool() && rt::toBool(moving->get());
    ItemCallback* found = f.area->getObjectsAndItems(noObjects(), itemFilter, f.self->getAABB(), reach, rt::Dynamic());
    if (!found) return;
    const std::vector<rt::Dynamic> items = found->items ? found->items->items : std::vector<rt::Dynamic>();
    for (const rt::Dynamic& v : items) {
        auto* p = v.as<ItemParticle>();
        if (!p || (!takeMoving && p->isMoving)) continue;
        if (f.self->collectItem(rt::Dynamic(p->item))) AreaItems::collect(f.area, f.self, rt::Ref<ItemParticle>(p));
    }
}

// Whether the character stands or flies, and the damage of a fall that ended.
void PlayerController::stepGroundAndFlight() {
    Frame& f = *frame_;
    BaseObjectInfo* info = f.info.get();
    Area* area = f.area.get();
    f.onGround = BaseObject::_onGround(f.body.get(), area->info ? BaseObject::gravityOf(area) : 0);
    f.flightPower = info ? info->flight_power : 0;
    storedNumber(f.self.get(), "flight_power", f.flightPower);
    const double fp = f.flightPower;
    const double power = f.self->power ? rt::toNumber(f.self->power->get()) : 0;
    // Only a positive flight cost lets the character fly: the definitions' default of -1
    // means no flight (a negative cost would also add power while flying).
    f.flying = fp > 0 && power > fp * f.dt / 60;
    const double fallDamage = f.objectInfo ? f.objectInfo->fall_damage : 0;
    if (f.flying) {
        state_.z_ground = f.bz;
        return;
    }
    if (!(fallDamage > 0) || !(f.onGround || blocking(area, f.ix, f.iy, f.iz - 1))) return;
    const double d = std::fabs(f.bz - state_.z_ground);
    state_.z_ground = f.bz;
    if (!(d > MIN_FALL_DAMAGE)) return;
    // A blow past the Int range (a fall from far away, a huge rate) is the largest one, not
    // the checked conversion's out-of-range value, which would read as no damage.
    const double blow = std::floor((d - MIN_FALL_DAMAGE) * fallDamage + 0.5);
    const int32_t damage = blow >= 2147483647.0 ? INT32_MAX : rt::doubleToInt(blow);
    if (damage <= 0 || !info || !XmlRead::hasElement(info->xml, "onFall")) return;
    startFallDamage(f, damage);
}

void PlayerController::startFallDamage(Frame& f, int32_t damage) {
    const rt::Dynamic apply = rt::CapturingFunction::make(
        {f.view.screen, rt::Dynamic(f.self)},
        [damage](const std::vector<rt::Dynamic>& held, rt::Args) {
            applyFallDamage(held[0], rt::Ref<Object>(held[1].as<Object>()), damage);
            return rt::Dynamic();
        },
        0);
    runObjectEvent(f.view.screen, f.self, "onFall", "damage", rt::Dynamic(damage), apply);
}

// The nearest ladder the character can hold on to switches its gravity off.
void PlayerController::stepLadders() {
    Frame& f = *frame_;
    quonda::controls::IControls* controls = f.view.controls;
    f.jumpHeld = controls && controls->isPressed(ControlCode::JUMP);
    f.climbing = state_.allowClimb && !f.jumpHeld;
    if (f.climbing) {
        double limit = blocking(f.area.get(), f.ix, f.iy, f.iz - 1) ? 0.7 : kInfinity;
        static const int32_t dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int32_t dir = 0; dir < 4; ++dir) {
            const int32_t dx = dirs[dir][0], dy = dirs[dir][1];
            const int32_t nx = f.ix - dx, ny = f.iy - dy;
            const double d2 = (f.bx - (nx + 0.5)) * (f.bx - (nx + 0.5)) + (f.by - (ny + 0.5)) * (f.by - (ny + 0.5));
            if (d2 < limit && isLadder(*f.self, nx, ny, f.iz, dx, dy, GroundWord::ladderFlag(dir))) {
                limit = d2;
                f.gravity = 0;
                f.ladderX = dx, f.ladderY = dy;
            }
        }
    }
    if (f.body->getGravityScale() != f.gravity) f.body->setGravityScale(f.gravity);
}

bool PlayerController::inputBlocked() const {
    const Frame& f = *frame_;
    return (f.view.controls && f.view.controls->currentPriority() > 0) || !quonda::app::Application::hasFocus;
}

double PlayerController::stepMovement(bool blocked) {
    Frame& f = *frame_;
    f.live = !blocked && f.view.hasCharacter;
    // Shift held on a keyboard, or the pad's stand-in for it; input that is no controls
    // scheme holds nothing.
    if (f.view.controls) {
        f.shift = WorldHost::isShiftDown(rt::Dynamic(f.view.controls));
    }
    f.moveScale = f.shift ? 0.5 : 1.0;
    double bob = std::numeric_limits<double>::quiet_NaN();
    const rt::Dynamic handleMovement = f.live ? hook(f.self.get(), "handleMovement") : rt::Dynamic();
    if (!handleMovement.isNull())
        rt::call(handleMovement, {f.view.owner, rt::Dynamic(f.dt), rt::Dynamic(f.moveScale)});
    else
        bob = moveByControls(f);
    if (!f.flew) stopFlightSound();
    return bob;
}

void PlayerController::stopFlightSound() {
    if (state_.flight_sfx.isNull()) return;
    // By name: the looping sound is whatever the game's sound call handed back.
    rt::callMethod(state_.flight_sfx, "kill", {});
    state_.flight_sfx = rt::Dynamic();
}

double PlayerController::moveByControls(Frame& f) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    quonda::controls::IControls* controls = f.view.controls;
    double mx = 0, my = 0;
    if (f.live && controls) {
        mx = controls->getStrength(6) - controls->getStrength(4);
        my = controls->getStrength(2) - controls->getStrength(0);
    }
    physics::RigidBody* body = f.body.get();
    if (f.climbing && body->getGravityScale() == 0 && !f.onGround) {
        const double force = mx == 0 && my == 0 ? 50 : 150;
        if (f.self->jump_frames > 0) f.self->endJump(f.view.screen);
        holdToLadder(f, force);
    } else if (f.live) {
        jumpOrFly(f);
    }
    if (mx == 0 && my == 0) {
        if (const rt::Dynamic h = hook(f.self.get(), "handleStop"); !h.isNull())
            rt::call(h, {f.view.owner, rt::Dynamic(f.dt), rt::Dynamic(f.moveScale)});
        else if (f.view.hasCharacter && body->getNumShapes() > 0 && f.info)
            body->getShape(0)->setFriction(f.info->stopFriction);
        return none;
    }
    const double climb = f.climbing && body->getGravityScale() == 0 ? ladderClimb(f, mx, my) : 0;
    return walk(f, mx, my, climb);
}

// Presses the character against its ladder through the middle of its body. The body's mass
// centre is its origin, at the feet: pushed there, with the ladder's block pushing back
// higher up, the character tipped over until its feet stood in the block's cell and the
// ladder was lost. A force, spent in one step of the physics: a whole tick's impulse pressed
// so hard that the block's friction held the character against the climb.
void PlayerController::holdToLadder(Frame& f, double force) {
    const quonda::common::Bounds3D_Float* b = f.self->getAABB();
    f.body->applyForce(-f.ladderX * force * f.dt, -f.ladderY * force * f.dt, 0, (b->min_x + b->max_x) / 2,
                       (b->min_y + b->max_y) / 2, (b->min_z + b->max_z) / 2);
}

// The jump key jumps, flies with power, or ends a jump when let go.
void PlayerController::jumpOrFly(Frame& f) {
    Object& self = *f.self;
    if (f.jumpHeld && self.jump()) {
        self.jumpStrength = 1.0;
        state_.z_ground = f.bz;
        runObjectEvent(f.view.screen, f.self, "onJump", "fly", rt::Dynamic(false), rt::Dynamic());
    } else if (f.jumpHeld && !f.shift && f.flying) {
        if (!(self.jump_frames < 0.25)) return;
        const double p = self.jumpStrength;
        if (f.objectInfo && !f.info->flight_sfx.isNull() && state_.flight_sfx.isNull())
            state_.flight_sfx = WorldHost::playSoundAt(rt::Dynamic(f.area), rt::Dynamic(f.self),
                                                              f.info->flight_sfx, true, 1.0, 1.0);
        f.flew = true;
        self.charge(-(f.flightPower * f.dt / 60));
        self.jump_frames = 0.25;
        self.jumpStrength = 0.6;
        if (p == 1.0) runObjectEvent(f.view.screen, f.self, "onJump", "fly", rt::Dynamic(true), rt::Dynamic());
    } else if (!f.jumpHeld && self.jump_frames > 0) {
        self.endJump(f.view.screen);
    }
}

// On a ladder the push towards or away from it climbs, whichever way the character faces;
// off the ground that push no longer walks. Halves the move scale.
double PlayerController::ladderClimb(Frame& f, double& mx, double& my) {
    physics::Mat3 r;
    f.body->readRotation(r);
    double ex = 0, ey = 1, ez = 0;
    if (f.self->eye_ && f.self->eye_->rotation) {
        const physics::Mat3& e = *f.self->eye_->rotation;
        ex = e.e01, ey = e.e11, ez = e.e21;
    }
    const double fx = -(r.e00 * ex + r.e01 * ey + r.e02 * ez);
    const double fy = -(r.e10 * ex + r.e11 * ey + r.e12 * ez);
    double faceX = -signOf(fx), faceY = -signOf(fy);
    if (std::fabs(fx) > std::fabs(fy))
        faceY = 0;
    else
        faceX = 0;
    f.moveScale *= 0.5;
    const double sign = signOf(BaseObject::gravityOf(f.area.get()));
    double climb;
    if ((faceX == 0) == (f.ladderX == 0)) {
        climb = sign * my;
        if (faceX != f.ladderX || faceY != f.ladderY) climb = -climb;
        if (!f.onGround) my = 0;
    } else {
        climb = sign * mx * (f.ladderX * faceY - f.ladderY * faceX);
        if (!f.onGround) mx = 0;
    }
    return climb;
}

// Moves the character along the camera's ground axes. Returns the head bob's height when it
// moved, else NaN.
double PlayerController::walk(Frame& f, double mx, double my, double climb) {
    // Held: the adjustment hook may give the shared vector another point.
    const rt::Ref<quonda::renderer::Point> moveHeld =
        f.view.move && *f.view.move ? *f.view.move : rt::make<quonda::renderer::Point>();
    quonda::renderer::Point* move = moveHeld.get();
    quonda::renderer::Basis* basis = f.view.camera;
    if (basis && basis->v && basis->w) {
        const quonda::renderer::Point& v = *basis->v;
        const quonda::renderer::Point& w = *basis->w;
        const double ux = v.y * w.z - v.z * w.y, uy = v.z * w.x - v.x * w.z;
        move->set(ux * mx + uy * my, v.x * mx + v.y * my, climb);
    } else {
        move->set(mx, my, climb);
    }
    if (const rt::Dynamic h = hook(f.self.get(), "adjustMovement"); !h.isNull())
        rt::call(h, {f.view.owner, rt::Dynamic(moveHeld), rt::Dynamic(f.dt)});
    state_.moveFrames += f.dt;
    if (!f.self->move(move->x, move->y, move->z, f.dt, f.moveScale) || !f.info)
        return std::numeric_limits<double>::quiet_NaN();
    return std::sin(f.info->bob_speed * f.self->bob_f) * f.info->bob_ht;
}

}  // namespace world
