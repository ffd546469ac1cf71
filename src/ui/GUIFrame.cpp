// The HUD's frame step: it drives the player character every game frame.

#include <cmath>
#include <limits>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "quonda/Application.h"
#include "quonda/ModHandler.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D_Float.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Storage.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/IControls.h"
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
#include "world/Action.h"
#include "world/Area.h"
#include "world/AreaInfo.h"
#include "world/AreaItems.h"
#include "world/BaseObjectInfo.h"
#include "world/GroundWord.h"
#include "world/Item.h"
#include "world/ItemCallback.h"
#include "world/ItemParticle.h"
#include "world/Object.h"
#include "world/ObjectInfo.h"

namespace ui {

namespace {

constexpr double kInfinityStep = std::numeric_limits<double>::infinity();
// The frame step's physics pushes last one tick of 1/50 s.
constexpr double kTickStep = 1.0 / 50;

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

void GUI::advanceFrame(double dt) {
    rt::Ref<GUI> keep(this);
    LerpSprite::advanceFrame(dt);
    if (locked || !object || !container) return;
    rt::Ref<world::Area> area = object->area;
    if (!area || rt::Dynamic(area).asObject() != screenArea().asObject()) return;
    // Held: the character's hooks below may take its body or definition away meanwhile.
    const rt::Ref<physics::RigidBody> bodyHeld = object->body;
    physics::RigidBody* body = bodyHeld.get();
    if (!body) return;
    rt::Ref<world::Object> self = object;
    const rt::Ref<world::BaseObjectInfo> infoHeld = self->info;
    auto* info = infoHeld.get();
    auto* objectInfo = dynamic_cast<world::ObjectInfo*>(info);

    // Look.
    if (const rt::Dynamic f = hook("handleLook"); !f.isNull())
        rt::call(f, {rt::Dynamic(dt), rt::Dynamic(keep)});
    else
        smoothLook();

    double bx = 0, by = 0, bz = 0;
    body->readPosition(bx, by, bz);
    const int32_t ix = floorIntStep(bx), iy = floorIntStep(by);
    const double feetZ = bz + (info && info->aabb ? info->aabb->min_z : 0) + 0.01;
    const int32_t iz = floorIntStep(feetZ);

    // Water.
    double g;
    if (const rt::Dynamic f = hook("handleWater"); !f.isNull()) {
        rt::call(f, {rt::Dynamic(dt), rt::Dynamic(keep)});
        g = body->getGravityScale();
    } else {
        double v;
        rt::Ref<rt::ArrayObj> shield = area->getWaterBlock(bx, by, bz);
        if (shield && shield->length() > 0) {
            v = 10;
        } else if (world::GroundWord::hasWater(area->getGround(ix, iy, iz + 1))) {
            v = 20;
        } else {
            const double level = world::GroundWord::waterLevel(area->getGround(ix, iy, iz));
            v = std::max(0.0, level / 7 - (feetZ - iz)) * 10 + 10;
        }
        if (body->getLinearDamping() != v) body->setLinearDamping(v);
        g = 1.5 - 0.05 * v;
    }

    // The height a fall is measured from.
    if (body->getLinearDamping() > 15 || body->getGravityScale() == 0 || std::fabs(bz - last_z) > 2) z_ground = bz;
    last_z = bz;

    // Tint of the view.
    if (container->sprite && container->sprite->numChildren() > 0) {
        rt::Ref<quonda::display::DisplayObject> view = container->sprite->getChildAt(0);
        if (quonda::display::ColorTransform* ct = view ? view->colorTransform.get() : nullptr) {
            using CT = quonda::display::ColorTransform;
            double r = 1, gg = 1, b = 1;
            if (self->__tint) r = self->__tint->r, gg = self->__tint->g, b = self->__tint->b;
            setChannelStep(ct, &CT::set_red, ct->red, r);
            setChannelStep(ct, &CT::set_green, ct->green, gg);
            setChannelStep(ct, &CT::set_blue, ct->blue, b);
            if (eye && eye != self && eye->__tint) {
                setChannelStep(ct, &CT::set_red, ct->red, ct->red * eye->__tint->r);
                setChannelStep(ct, &CT::set_green, ct->green, ct->green * eye->__tint->g);
                setChannelStep(ct, &CT::set_blue, ct->blue, ct->blue * eye->__tint->b);
            }
        }
    }

    // Loose items within reach.
    {
        double reach = 0.5;
        storedNumberStep(self.get(), "itemcollect", reach);
        quonda::common::Data* moving = settingDataStep("item_moving");
        const bool takeMoving = moving && moving->isBool() && rt::toBool(moving->get());
        if (world::ItemCallback* found = area->getObjectsAndItems(
                noObjectsStep(), rt::bindMethod(this, &GUI::canCollect), self->getAABB(), reach, rt::Dynamic())) {
            const std::vector<rt::Dynamic> items = found->items ? found->items->items : std::vector<rt::Dynamic>();
            for (const rt::Dynamic& v : items) {
                auto* p = v.as<world::ItemParticle>();
                if (!p || (!takeMoving && p->isMoving)) continue;
                if (self->collectItem(rt::Dynamic(p->item)))
                    world::AreaItems::collect(area, self, rt::Ref<world::ItemParticle>(p));
            }
        }
    }

    // Ground and flight.
    const bool onGround = world::BaseObject::_onGround(body, area->info ? world::BaseObject::gravityOf(area.get()) : 0);
    double fp = info ? info->flight_power : 0;
    storedNumberStep(self.get(), "flight_power", fp);
    const double fallDamage = objectInfo ? objectInfo->fall_damage : 0;
    const double power = self->power ? rt::toNumber(self->power->get()) : 0;
    // Only a positive flight cost lets the character fly: the definitions' default of -1
    // means no flight (a negative cost would also add power while flying).
    const bool flying = fp > 0 && power > fp * dt / 60;
    if (flying) {
        z_ground = bz;
    } else if (fallDamage > 0) {
        if (onGround || blockingStep(area.get(), ix, iy, iz - 1)) {
            const double d = std::fabs(bz - z_ground);
            z_ground = bz;
            if (d > MIN_FALL_DAMAGE) {
                const int32_t damage = rt::doubleToInt(std::floor((d - MIN_FALL_DAMAGE) * fallDamage + 0.5));
                if (damage > 0 && info && hud::hasElement(info->xml, "onFall")) {
                    const rt::Dynamic apply = rt::CapturingFunction::make(
                        {rt::Dynamic(keep)},
                        [damage](const std::vector<rt::Dynamic>& held, rt::Args) {
                            if (auto* gui = held[0].as<GUI>()) gui->fallDamage(damage);
                            return rt::Dynamic();
                        },
                        0);
                    runObjectEvent("onFall", "damage", rt::Dynamic(damage), apply);
                }
            }
        }
    }

    // Ladders.
    const bool jumpHeld = controls && controls->isPressed(14);
    const bool climbing = allowClimb && !jumpHeld;
    int32_t bestX = 0, bestY = 0;
    if (climbing) {
        double limit = blockingStep(area.get(), ix, iy, iz - 1) ? 0.7 : kInfinityStep;
        static const int32_t dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int32_t dir = 0; dir < 4; ++dir) {
            const int32_t dx = dirs[dir][0], dy = dirs[dir][1];
            const int32_t nx = ix - dx, ny = iy - dy;
            const double d2 = (bx - (nx + 0.5)) * (bx - (nx + 0.5)) + (by - (ny + 0.5)) * (by - (ny + 0.5));
            if (d2 < limit && isLadder(nx, ny, iz, dx, dy, world::GroundWord::ladderFlag(dir))) {
                limit = d2;
                g = 0;
                bestX = dx, bestY = dy;
            }
        }
    }
    if (body->getGravityScale() != g) body->setGravityScale(g);

    // Input.
    rt::Ref<quonda::Application> app = quonda::Application::getInstance();
    const bool blocked = (controls && controls->currentPriority() > 0) || !quonda::Application::hasFocus;
    bool live = false;
    if (blocked) {
        endPress(true, nullptr, false);
        endPress(false, nullptr, false);
    } else {
        live = !container->object.isNull();
    }
    // Shift held on a keyboard, or the pad's stand-in for it; input that is no controls
    // scheme holds nothing.
    const bool shift =
        controls && rt::toBool(quonda::ModHandler::callClass("Main", "isShiftDown", {rt::Dynamic(controls)}));
    double moveScale = shift ? 0.5 : 1.0;
    bool flew = false;

    const rt::Dynamic handleMovement = live ? hook("handleMovement") : rt::Dynamic();
    if (!handleMovement.isNull()) {
        rt::call(handleMovement, {rt::Dynamic(keep), rt::Dynamic(dt), rt::Dynamic(moveScale)});
    } else {
        double mx = 0, my = 0;
        if (live && controls) {
            mx = controls->getStrength(6) - controls->getStrength(4);
            my = controls->getStrength(2) - controls->getStrength(0);
        }
        bool stopped = false;
        if (climbing && body->getGravityScale() == 0 && !onGround) {
            const double force = mx == 0 && my == 0 ? 50 : 150;
            if (self->jump_frames > 0) self->endJump(rt::Dynamic(container));
            body->applyLinearImpulse(-bestX * force * dt * kTickStep, -bestY * force * dt * kTickStep, 0);
        } else if (live) {
            if (jumpHeld && self->jump()) {
                self->jumpStrength = 1.0;
                z_ground = bz;
                runObjectEvent("onJump", "fly", rt::Dynamic(false), rt::Dynamic());
            } else if (jumpHeld && !shift && flying) {
                if (self->jump_frames < 0.25) {
                    const double p = self->jumpStrength;
                    if (objectInfo && !info->flight_sfx.isNull() && flight_sfx.isNull())
                        flight_sfx = quonda::ModHandler::callClass(
                            "Main", "playSoundAt",
                            {rt::Dynamic(area), rt::Dynamic(self), rt::Dynamic(info->flight_sfx), rt::Dynamic(true)});
                    flew = true;
                    self->charge(-(fp * dt / 60));
                    self->jump_frames = 0.25;
                    self->jumpStrength = 0.6;
                    if (p == 1.0) runObjectEvent("onJump", "fly", rt::Dynamic(true), rt::Dynamic());
                }
            } else if (!jumpHeld && self->jump_frames > 0) {
                self->endJump(rt::Dynamic(container));
            }
        }
        if (mx == 0 && my == 0) {
            stopped = true;
            if (const rt::Dynamic f = hook("handleStop"); !f.isNull())
                rt::call(f, {rt::Dynamic(keep), rt::Dynamic(dt), rt::Dynamic(moveScale)});
            else if (!container->object.isNull() && body->getNumShapes() > 0 && info)
                body->getShape(0)->setFriction(info->stopFriction);
        }
        if (!stopped) {
            double climb = 0;
            if (climbing && body->getGravityScale() == 0) {
                physics::Mat3 r;
                body->readRotation(r);
                double ex = 0, ey = 1, ez = 0;
                if (self->__eye && self->__eye->rotation) {
                    const physics::Mat3& e = *self->__eye->rotation;
                    ex = e.e01, ey = e.e11, ez = e.e21;
                }
                const double fx = -(r.e00 * ex + r.e01 * ey + r.e02 * ez);
                const double fy = -(r.e10 * ex + r.e11 * ey + r.e12 * ez);
                double faceX = -signStep(fx), faceY = -signStep(fy);
                if (std::fabs(fx) > std::fabs(fy))
                    faceY = 0;
                else
                    faceX = 0;
                moveScale *= 0.5;
                const double s = signStep(world::BaseObject::gravityOf(area.get()));
                if ((faceX == 0) == (bestX == 0)) {
                    climb = s * my;
                    if (faceX != bestX || faceY != bestY) climb = -climb;
                    if (!onGround) my = 0;
                } else {
                    climb = s * mx * (bestX * faceY - bestY * faceX);
                    if (!onGround) mx = 0;
                }
            }
            // Held: the adjustment hook may give the shared vector another point.
            const rt::Ref<quonda::renderer::Point> moveHeld = __point();
            quonda::renderer::Point* move = moveHeld.get();
            auto* camera = rt::readMember(rt::Dynamic(container), "camera", true).as<quonda::renderer::Camera>();
            quonda::renderer::Basis* basis = camera ? camera->rotation.get() : nullptr;
            if (basis && basis->v && basis->w) {
                const quonda::renderer::Point& v = *basis->v;
                const quonda::renderer::Point& w = *basis->w;
                const double ux = v.y * w.z - v.z * w.y, uy = v.z * w.x - v.x * w.z, uz = v.x * w.y - v.y * w.x;
                move->set(ux * mx + uy * my, v.x * mx + v.y * my, climb);
                (void)uz;
            } else {
                move->set(mx, my, climb);
            }
            if (const rt::Dynamic f = hook("adjustMovement"); !f.isNull())
                rt::call(f, {rt::Dynamic(keep), rt::Dynamic(moveHeld), rt::Dynamic(dt)});
            moveFrames += dt;
            if (self->move(move->x, move->y, move->z, dt, moveScale) && info)
                container->set_offsetZ(std::sin(info->bob_speed * self->bob_f) * info->bob_ht);
        }
    }

    if (!flew && !flight_sfx.isNull()) {
        rt::callMethod(flight_sfx, "kill", {});
        flight_sfx = rt::Dynamic();
    }
    if (blocked) return;
    if (!container->object.isNull()) keyLook(dt);

    // Held presses.
    const rt::Ref<world::Item> item = getSelectedItem();
    if (controls && controls->isPressed(8) && (!cursorItem || !cursorItem->__info)) {
        if (pressObject && pressObject->area) {
            rt::Ref<world::BaseObject> held = pressObject;
            held->onHold(rt::Dynamic(container), eye, dt);
        } else if (selection && selection->pos && selection->pos->x != kInfinityStep && pressAction) {
            rt::Ref<world::Action> held = pressAction;
            held->onHold(rt::Dynamic(item), rt::Dynamic(selection), dt, vars, rt::Dynamic(locals));
        }
    }
    if (controls && controls->isPressed(12)) {
        if (altPressObject && altPressObject->area) {
            rt::Ref<world::BaseObject> held = altPressObject;
            held->onAltHold(rt::Dynamic(container), eye, dt);
        } else if (altPressAction) {
            rt::Ref<world::Action> held = altPressAction;
            held->onAltHold(rt::Dynamic(item), rt::Dynamic(selection), dt, vars, rt::Dynamic(locals));
        }
    }
    updateSelection();
    (void)app;
}

}  // namespace ui
