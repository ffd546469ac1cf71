// One update of an area: ground animation, physics sub-steps, loose items, projectiles,
// particle systems, power, animated models, billboards, timers and the water flow.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics/World.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Model.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/area/AreaItems.h"
#include "world/lights/Billboard.h"
#include "world/info/GroundInfo.h"
#include "world/power/PowerNetwork.h"
#include "world/area/Projectiles.h"
#include "world/state/Timer.h"
#include "world/base/WorldTrace.h"

namespace world {

namespace {

double amountOf(const rt::Dynamic& event) {
    // By name: a script may send any event object with a value.
    return rt::toNumber(rt::readMember(rt::Dynamic(rt::checkNotNull(event.asObject())), "value", true));
}

double number(const rt::Dynamic& o, const char* name) {
    // By name: the area's relative billboards are a list scripts may fill; one that is no Billboard is theirs.
    return rt::toNumber(rt::readMember(o, name, true));
}

// A list walked as it was when the walk began, though what the walk calls (scripts, tween
// callbacks) may change it. The copy lives in a buffer kept between updates, so a warm
// update copies without allocating; a walk begun inside another finds the buffer taken and
// grows its own.
class ListWalk {
public:
    explicit ListWalk(const std::vector<rt::Dynamic>& items) {
        items_.swap(spare());
        items_.assign(items.begin(), items.end());
    }
    ~ListWalk() {
        items_.clear();
        if (spare().capacity() < items_.capacity()) items_.swap(spare());
    }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;
    std::vector<rt::Dynamic>::const_iterator begin() const { return items_.begin(); }
    std::vector<rt::Dynamic>::const_iterator end() const { return items_.end(); }

private:
    static std::vector<rt::Dynamic>& spare() {
        static std::vector<rt::Dynamic> buffer;
        return buffer;
    }
    std::vector<rt::Dynamic> items_;
};

// The list the particle systems that go on are kept in: the one emptied an update before
// when nothing else holds it (a script may have kept the area's list), else a new one.
rt::Ref<rt::ArrayObj>& spareParticleList() {
    static rt::Ref<rt::ArrayObj> spare;
    return spare;
}

rt::Ref<rt::ArrayObj> takeParticleList() {
    rt::Ref<rt::ArrayObj>& spare = spareParticleList();
    if (spare && spare->refCount() == 1 && spare->items.empty()) return std::move(spare);
    return rt::make<rt::ArrayObj>();
}

void keepParticleList(rt::Ref<rt::ArrayObj>&& list) {
    if (!list || list->refCount() != 1) return;
    list->items.clear();
    // Clearing may have run destructors that took the spare place meanwhile.
    if (list->refCount() == 1) spareParticleList() = std::move(list);
}

// A billboard the area owns, reached by name when it is not one of ours.
void updateBillboardByName(Area& area, const rt::Dynamic& b, double a) {
    const rt::Dynamic arg[] = {rt::Dynamic(a)};
    // By name: a billboard not of ours is a script's, which may answer advanceFrames its own way.
    const bool changed = rt::toBool(rt::callMethod(b, "advanceFrames", arg));
    const double lx = number(b, "__lastX"), ly = number(b, "__lastY"), lz = number(b, "__lastZ");
    const double x = number(b, "x"), y = number(b, "y"), z = number(b, "z");
    if (!changed && x == lx && y == ly && z == lz) return;
    if (!area.billboards.isNull()) {
        const rt::Dynamic moveArgs[] = {b, rt::readMember(b, "__type", true), rt::Dynamic(lx), rt::Dynamic(ly),
                                        rt::Dynamic(lz)};
        // By name: billboards is a field a script may replace with its own registry.
        rt::callMethod(area.billboards, "move", moveArgs);
    }
    rt::writeMember(b, "__lastX", rt::Dynamic(x), true);
    rt::writeMember(b, "__lastY", rt::Dynamic(y), true);
    rt::writeMember(b, "__lastZ", rt::Dynamic(z), true);
}

// Whether updating the billboards can call anything that changes their list: a tween end's
// function, a registry of another class than the area's own, a billboard not of ours.
bool mayChangeList(const Area& area, const std::vector<rt::Dynamic>& list) {
    if (!area.billboards.isNull() && !area.ownBillboards()) return true;
    for (const rt::Dynamic& b : list) {
        const auto* bb = b.as<Billboard>();
        if (!bb || !bb->toComplete.isNull()) return true;
    }
    return false;
}

// Each billboard the area owns advances once; one whose look or place changed is refiled.
void updateBillboards(Area& area, const rt::Ref<rt::ArrayObj> list, double a) {
    if (!mayChangeList(area, list->items)) {
        // Walked in place: no copy, and no count taken and dropped for each billboard.
        for (size_t i = 0; i < list->items.size(); ++i)
            if (auto* bb = list->items[i].as<Billboard>()) bb->updateIn(&area, a);
        return;
    }
    for (const rt::Dynamic& b : ListWalk(list->items)) {
        if (auto* bb = b.as<Billboard>())
            bb->updateIn(&area, a);
        else
            updateBillboardByName(area, b, a);
    }
}

}  // namespace

namespace {

// More sub-steps than this per update would stall the frame for no gain in accuracy; a
// stored count beyond it comes from a hand-edited or hostile settings file.
constexpr int32_t kMaxSubSteps = 1000;

// The stored count inside 0..kMaxSubSteps, warning once per value that had to be clamped
// (the count is read at every update).
int32_t storedSubSteps(int32_t stored) {
    static int32_t warnedFor = 0;
    const int32_t kept = std::clamp(stored, int32_t(0), kMaxSubSteps);
    if (kept != stored && stored != warnedFor) {
        warnedFor = stored;
        WorldTrace::say("WARNING: The setting steps=" + std::to_string(stored) + " is outside 0.." +
                            std::to_string(kMaxSubSteps) + "; " + std::to_string(kept) + " is used",
                        "Area", "subSteps", __LINE__);
    }
    return kept;
}

}  // namespace

int32_t Area::subSteps(double a) {
    if (rt::Ref<quonda::common::Settings> s = quonda::adv::AdvApp::settings) {
        rt::Ref<quonda::common::Data> steps = s->get(rt::String("steps"));
        if (steps && steps->isInt()) {
            const rt::Dynamic v = steps->getInt();
            if (v.isInt()) return storedSubSteps(v.asInt());
        }
    }
    const double n = std::ceil(a * 1.5);
    // An amount too large for an Int (or NaN) still steps a bounded number of times.
    if (!(n >= 2)) return 2;
    return n > kMaxSubSteps ? kMaxSubSteps : int32_t(n);
}

void Area::handlePhysics(double a) {
    // Held here: contact hooks run scripts during a step, and one may clear the field.
    const rt::Ref<physics::World> w = world;
    if (!w) return;
    const int32_t steps = subSteps(a);
    if (steps <= 0) return;
    const double h = a / (steps * 60.0);
    for (int32_t i = 0; i < steps; ++i) w->step(h);
}

void Area::particlesStep(const rt::Ref<rt::ArrayObj>& running, const rt::Ref<rt::ArrayObj>& kept, double a) {
    rt::checkNotNull(running.get());
    rt::checkNotNull(kept.get());
    for (const rt::Dynamic& s : ListWalk(running->items)) {
        const rt::Dynamic arg[] = {rt::Dynamic(a)};
        // By name: a script may add a particle system of its own, with its own step.
        if (rt::toBool(rt::callMethod(s, "step", arg))) {
            kept->items.push_back(s);
            continue;
        }
        // By name: the renderable and its owner are the renderer's or a script's; owner may be any object.
        const rt::Dynamic r = rt::readMember(s, "renderable", true);
        if (!r.isNull()) rt::callMethod(r, "dispose", rt::Args());
        const rt::Dynamic owner = rt::readMember(s, "object", true);
        if (owner.isNull()) continue;
        const rt::Dynamic particles = rt::readMember(owner, "particles", true);
        if (auto* list = particles.as<rt::ArrayObj>()) {
            auto it = std::find_if(list->items.begin(), list->items.end(),
                                   [&s](const rt::Dynamic& e) { return rt::dynamicEquals(e, s); });
            if (it != list->items.end()) list->items.erase(it);
        }
    }
}

void Area::update(const rt::Dynamic& event) {
    const double a = amountOf(event);
    rt::Ref<Area> keep(this);

    // Without a ground definition the ground animation stands still.
    const double fps = info && info->groundInfo ? info->groundInfo->fps : 0;
    groundPartial += fps * a / 60;
    const double whole = std::floor(groundPartial);
    if (whole >= 1) {
        const int32_t n = whole < 2147483647.0 ? int32_t(whole) : 2147483647;
        groundPartial -= n;
        groundCt = int32_t(uint32_t(groundCt) + uint32_t(n));
    }

    handlePhysics(a);
    if (items) items->step(a);
    if (projectiles) projectiles->step(a);

    rt::Ref<rt::ArrayObj> running = particles;
    particles = takeParticleList();
    if (running) particlesStep(running, particles, a);
    keepParticleList(std::move(running));

    if (power) power->advanceFrame(a);

    if (animated)
        for (const rt::Dynamic& m : ListWalk(animated->items)) {
            auto* model = m.as<quonda::voxels::world::Model>();
            if (model && model->animation) model->animation->step(a);
        }

    if (relative_billboards) updateBillboards(*this, relative_billboards, a);

    // Timers in ascending id order, each firing at most once.
    if (timers) {
        std::vector<rt::String> ids = timers->keys();
        std::sort(ids.begin(), ids.end(), [](const rt::String& p, const rt::String& q) { return p.view() < q.view(); });
        for (const rt::String& id : ids) {
            // A timer's script may have cleared the table: the timers left do not fire.
            if (!timers) break;
            auto* t = timers->get(id).as<Timer>();
            if (t && t->advance(a))
                quonda::eventscript::EventHandler::interpretValue(t->expr, vars, rt::Dynamic(locals));
        }
    }

    if (flood_time >= 0) {
        if (!waterFlowTiles) {
            flood_time = FLOOD_SPEED;
        } else {
            flood_time -= a;
            if (flood_time <= 0) {
                stepWater();
                auto e = rt::make<quonda::event::Event>(rt::String(FLOOD));
                dispatchEvent(e.get());
                // A long update must not leave the timer negative: that would stop the flow.
                flood_time = std::max(0.0, flood_time + FLOOD_SPEED);
            }
        }
    }
}

}  // namespace world
