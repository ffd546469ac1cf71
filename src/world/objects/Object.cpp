/*
 * Runs the living side of a world object: health, models, storage, power-driven lights and
 * particles, keyframe tracks, walking, jumping and the object's layer of the save record. Much of
 * the state sits in observable values, so a setter stores and the listeners bound in the
 * constructor react: a health change updates the bar and may run onDeath, and a model key change
 * swaps the model. Joining an area hooks the object to the area's init and destroy events, which
 * in turn start and stop its frame updates. Scripts take part through fired events, functions kept
 * in vars and fields they may replace.
 */
#include "render/GameRoot.h"
#include "world/objects/Object.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "physics/ShapeConfig.h"
#include "physics/Transform.h"
#include "physics/World.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/ByName.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Utils.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/Light.h"
#include "render/LightParticleSystem.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/lights/Billboard.h"
#include "world/lights/BillboardInfo.h"
#include "world/state/GameState.h"
#include "world/items/ItemParticle.h"
#include "world/lights/LightInfo.h"
#include "world/objects/Mat4LookTo.h"
#include "world/info/ObjectInfo.h"
#include "world/objects/ObjectKeyframes.h"
#include "world/objects/ObjectMath.h"
#include "world/info/ScriptScope.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::common::Data;
using quonda::common::mutable_::Mutable;
using quonda::voxels::world::Model;
using quonda::voxels::world::TexturedObject;

// One scratch vector shared by all objects, so its content lasts only until the next use. The Ref
// is allocated once and never deleted, which keeps it valid during static destruction.
rt::Ref<physics::Vec3>& Object::tmpVec = *new rt::Ref<physics::Vec3>(rt::make<physics::Vec3>());

namespace {

void objSay(std::string_view text, int32_t line) {
    WorldTrace::say(text, "Object", "", line);
}

// A missing meter or a null value counts as 0.
int32_t intOf(const Mutable* m) {
    const rt::Dynamic v = m ? const_cast<Mutable*>(m)->get() : rt::Dynamic();
    return v.isNull() ? 0 : rt::toInt(v);
}

double signOfValue(double v) {
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

// Tweens the health bar over ten ticks to the alpha and stretch (its own stretch kept
// without one). The bar is the Billboard updateHealthBar made, or what a script stored in
// the field instead.
void tweenHealthBar(const rt::Dynamic& bar, double alpha, const rt::Dynamic& onComplete, std::optional<double> scaleX) {
    // Without a given stretch the bar keeps the scaleX it has now, so a fade out does not change
    // its length.
    if (auto* b = bar.as<Billboard>())
        return b->lerp(b->objectX, b->objectY, b->objectZ, alpha, 10, onComplete, scaleX.value_or(b->scaleX));
    // By name: a script may store its own health bar in the field.
    quonda::common::callByName(bar, "lerp",
                               {rt::readMember(bar, "objectX", false), rt::readMember(bar, "objectY", false),
                                rt::readMember(bar, "objectZ", false), rt::Dynamic(alpha), rt::Dynamic(10.0), onComplete,
                                scaleX ? rt::Dynamic(*scaleX) : rt::readMember(bar, "scaleX", false)});
}

// The model table holds model data only; anything else put there by name is no model.
rt::Ref<TexturedObject> findModel(const rt::String& id) {
    // Answers null before the table exists, for a null id and for an entry of another type;
    // setModel turns that into its warning.
    rt::StringMap* map = render::GameRoot::models();
    if (!map || id.isNull()) return nullptr;
    return rt::Ref<TexturedObject>(map->get(id).as<TexturedObject>());
}

rt::Ref<Data> settingsValue(const char* key) {
    quonda::common::Settings* s = quonda::adv::AdvApp::settings.get();
    return s ? s->get(rt::String(key)) : nullptr;
}

// The parsed script of the first child element of that name, or null.
rt::Dynamic firstScript(quonda::IXml* xml, const char* name) {
    // Further children of the same name are ignored.
    if (!xml) return rt::Dynamic();
    std::vector<rt::Ref<platform::Xml>> found = XmlRead::children(*xml, name);
    return found.empty() ? rt::Dynamic() : Action::parseNode(found.front());
}

// Takes a billboard out of the registry with the type and the place it was filed at: the
// registry keeps it in the batch of that chunk, wherever the billboard stands now.
void unfileBillboard(const rt::Dynamic& registry, const rt::Dynamic& b) {
    // By name: the registry and the billboard are fields a script may replace.
    quonda::common::callByName(registry, "remove",
                               {b, rt::readMember(b, "__type", false), rt::readMember(b, "__lastX", false),
                                rt::readMember(b, "__lastY", false), rt::readMember(b, "__lastZ", false)});
}

// The definition's lights, placed by the eye as the object stands now; they join an area
// with the object's other children.
void makeLights(Object& o, const ObjectInfo& def) {
    // Without lights in the definition the list stays null, which showChildren and hideChildren
    // test for.
    if (!def.lights || def.lights->length() == 0) return;
    o.lights = rt::make<rt::ArrayObj>();
    rt::Ref<physics::Transform> eye(o.getEyeTransform());
    // A copy: the definitions' scripts may change the list.
    for (const rt::Dynamic& d : std::vector<rt::Dynamic>(def.lights->items))
        if (auto* info = d.as<LightInfo>()) o.lights->items.emplace_back(info->create(eye));
}

// The definition's particle systems, placed at the body; like the lights they join an area
// with the object's other children.
void makeParticles(Object& o, const ObjectInfo& def) {
    if (!def.particles || def.particles->length() == 0) return;
    o.particles = rt::make<rt::ArrayObj>();
    // A copy: the definitions' scripts may change the list.
    for (const rt::Dynamic& d : std::vector<rt::Dynamic>(def.particles->items))
        if (auto* info = d.as<quonda::particles::ParticleInfo>())
            o.particles->items.emplace_back(o.carriedParticles(rt::Ref<quonda::particles::ParticleInfo>(info)));
}

// The definition's billboards at their offsets from the eye; one whose tile is missing makes
// none.
void makeBillboards(Object& o, const ObjectInfo& def) {
    if (!def.billboards || def.billboards->length() == 0) return;
    o.billboards = rt::make<rt::ArrayObj>();
    const rt::Dynamic self{rt::Ref<Object>(&o)};
    // Walked on a copy, like the lists of lights and particles above.
    for (const rt::Dynamic& d : std::vector<rt::Dynamic>(def.billboards->items))
        if (auto* info = d.as<BillboardInfo>())
            if (rt::Ref<Billboard> b = info->create(self)) o.billboards->items.emplace_back(b);
}

}  // namespace

// Binds no listeners, so a health change on an object made this way neither moves a bar nor runs
// onDeath. Its vars also start without the entries "this", "storage" and "state".
Object::Object()
    : health(rt::make<Mutable>()),
      max_health(rt::make<Mutable>()),
      storage(rt::make<quonda::common::Storage>()),
      vars(rt::make<rt::StringMap>()),
      textures(rt::make<rt::ArrayObj>()),
      last_(rt::make<physics::Vec3>()),
      lastRot_(rt::make<physics::Vec3>()),
      scriptLocals(rt::make<script::Locals>()) {
    health->set(rt::Dynamic(0));
    max_health->set(rt::Dynamic(0));
}

Object::Object(rt::Ref<ObjectInfo> info_, rt::Ref<GameState> state_)
    : BaseObject(rt::Ref<BaseObjectInfo>(info_.get()), state_),
      storage(rt::make<quonda::common::Storage>()),
      textures(rt::make<rt::ArrayObj>()),
      last_(rt::make<physics::Vec3>()),
      lastRot_(rt::make<physics::Vec3>()),
      scriptLocals(rt::make<script::Locals>()) {
    ObjectInfo& def = *rt::checkNotNull(info_.get());
    // The meters get their first values before any listener is bound, so filling them counts
    // neither as a change of the bar nor as a revival.
    max_health = rt::make<Mutable>();
    max_health->set(rt::Dynamic(def.health));
    health = rt::make<Mutable>();
    // An object starts at full health.
    health->set(rt::Dynamic(intOf(max_health.get())));
    vars = quonda::EventHandler::createVariables();
    // Put in place before the scripts below are parsed and before this object's listeners can fire
    // events, so that an event script finds these names.
    vars->set("this", rt::Dynamic(rt::Ref<Object>(this)));
    vars->set("storage", rt::Dynamic(storage));
    vars->set("state", rt::Dynamic(state_));
    makeLights(*this, def);
    makeParticles(*this, def);
    makeBillboards(*this, def);

    quonda::IXml* xml = def.xml.get();
    // Parsed once here and kept; an element the definition lacks leaves its field null.
    onFrame = firstScript(xml, "onFrame");
    onHoldExpr = firstScript(xml, "onHold");
    onAltHoldExpr = firstScript(xml, "onAltHold");
    beginContactExpr = firstScript(xml, "beginContact");
    endContactExpr = firstScript(xml, "endContact");
    beginItemContactExpr = firstScript(xml, "beginItemContact");
    endItemContactExpr = firstScript(xml, "endItemContact");
    beginWorldContactExpr = firstScript(xml, "beginWorldContact");
    endWorldContactExpr = firstScript(xml, "endWorldContact");

    // Bound at the end of construction, once the values, children and scripts the handlers rely on
    // are in place.
    health->addEventListener(rt::String("updated"), rt::bindMethod(this, &Object::update_health));
    max_health->addEventListener(rt::String("updated"), rt::bindMethod(this, &Object::updateHealthBar));
    // One listener for each model slot: a definition with three models listens to "model",
    // "model1" and "model2". Keys beyond these are not heard.
    const int32_t slots = def.models ? def.models->length() : 0;
    for (int32_t i = 0; i < slots; ++i)
        storage->get(modelKey(i))
            ->addEventListener(rt::String("updated"), rt::bindMethod(this, &Object::modelKeyUpdated));
    if (def.inventory)
        storage->get(rt::String("storage"))
            ->addEventListener(rt::String("updated"), rt::bindMethod(this, &Object::update_storage));
    power->addEventListener(rt::String("updated"), rt::bindMethod(this, &Object::checkPower));
}

Object::~Object() = default;

// Null when there is no definition or it is of another class, so callers test the result before
// they use it.
ObjectInfo* Object::getObjectInfo() const {
    return dynamic_cast<ObjectInfo*>(info.get());
}

void Object::init() {
    // The base goes first, so that the script's "init" runs on an object the base has already set
    // up.
    BaseObject::init();
    fire("init");
}

// Runs a script event without a screen. Without varName a null name is passed on, and varValue
// then has no name to go by.
void Object::fire(const char* name, const char* varName, const rt::Dynamic& varValue) {
    runEvent(rt::Dynamic(), rt::String(name), rt::Dynamic(), varName ? rt::String(varName) : rt::String(), varValue);
}

rt::Dynamic Object::ownScreen() {
    return render::GameRoot::getScreenForPlayer(rt::Dynamic(rt::Ref<Object>(this)));
}

// ---- health ----

int32_t Object::getHealth() const {
    return intOf(health.get());
}

int32_t Object::getMaxHealth() const {
    return intOf(max_health.get());
}

void Object::setHealth(int32_t v) {
    // Clamps to 0 ... maximum: with a maximum of 100, 130 is stored as 100 and -5 as 0. The
    // listeners run inside set, so the bar and a possible onDeath are done when this returns.
    rt::checkNotNull(health.get())->set(rt::Dynamic(v <= 0 ? 0 : std::min(v, getMaxHealth())));
}

// A negative n takes health away; setHealth does the clamping.
void Object::addHealth(int32_t n) {
    setHealth(rt::wrapAdd(getHealth(), n));
}

// Raises health to a share of the maximum and never lowers it. With a maximum of 50, a fraction of
// 0.25 gives 12.5, rounded to 13: health 5 becomes 13, while health 20 stays.
void Object::restoreHealth(double fraction) {
    const int32_t target = rt::doubleToInt(std::floor(getMaxHealth() * fraction + 0.5));
    // Taken in 64 bits, so that the difference cannot overflow.
    const int64_t d = int64_t(target) - getHealth();
    if (d > 0) setHealth(int32_t(std::min<int64_t>(int64_t(getHealth()) + d, INT32_MAX)));
}

void Object::onDeath() {
    ObjectInfo* def = getObjectInfo();
    // The lights go out before the script runs, so a script that shows children again in "onDeath"
    // is not undone here.
    if (area && def && def->lightAlive) hideChildren(area);
    fire("onDeath");
}

// Hears each change of health. The event carries the old value; when it is missing the old health
// counts as 0.
void Object::update_health(const rt::Dynamic& event) {
    auto* changed = event.as<quonda::event::ObjectEvent>();
    const rt::Dynamic oldValue = changed ? changed->object : rt::Dynamic();
    const int32_t old = oldValue.isNull() ? 0 : rt::toInt(oldValue);
    const int32_t now = getHealth();
    updateHealthBar(rt::Dynamic());
    // Acts only when health crosses zero. From 10 to 0 runs onDeath, from 0 to 5 brings the
    // children back if they are allowed, and from 10 to 5 updates the bar alone.
    if ((now <= 0) != (old <= 0)) {
        if (now <= 0)
            onDeath();
        else if (area && canAddChildren())
            showChildren();
    }
}

// Shows the bar while health is below the maximum and fades it out otherwise. Also called when the
// maximum or the "health_bar" setting changes, which is why the event is ignored and all values
// are read afresh.
void Object::updateHealthBar(const rt::Dynamic&) {
    const int32_t h = getHealth(), m = getMaxHealth();
    ObjectInfo* def = getObjectInfo();
    rt::Ref<Data> setting = settingsValue("health_bar");
    // Only a boolean setting of false hides the bar; a missing setting or one of another type
    // allows it.
    const bool allowed = !(setting && setting->isBool() && !rt::toBool(setting->getBool()));
    if (h < m && def && !def->health_bar.isNull() && allowed) {
        if (health_bar.isNull()) {
            // Above the top of the object's box: a box ending at 1.8 with an offset of 0.2 puts
            // the bar at 2.0. Without a box the offset counts from 0.
            const double z = (def->aabb ? def->aabb->max_z : 0) + def->health_bar_z;
            health_bar = addBillboard(def->health_bar, 0, 0, z);
            if (health_bar.isNull()) return;
            // Starts invisible so that the tween below fades it in. The cast needs no test here,
            // as addBillboard has just made the bar.
            health_bar.as<Billboard>()->set_alpha(0);  // through the colour
        }
        // The stretch is the share of health left: 25 of 100 gives 0.25.
        tweenHealthBar(health_bar, 1, rt::Dynamic(), double(h) / m);
    } else if (!health_bar.isNull()) {
        const rt::Dynamic bar = health_bar;
        tweenHealthBar(bar, 0, rt::bindMethod(this, &Object::removeBillboard), std::nullopt);
        // Emptied at once, while the old bar is still fading, so that damage taken during the fade
        // makes a new bar instead of reusing one about to be removed.
        health_bar = rt::Dynamic();
    }
}

// ---- models, storage and items ----

rt::String Object::modelKey(int32_t slot) {
    return slot == 0 ? rt::String("model") : rt::String("model" + std::to_string(slot));
}

// Finds the slot from the id of the storage value that changed, the reverse of modelKey: "model"
// is slot 0 and "model2" is slot 2. Events without such a source are ignored.
void Object::modelKeyUpdated(const rt::Dynamic& event) {
    auto* e = event.as<quonda::event::Event>();
    auto* data = e ? e->source.as<Data>() : nullptr;
    if (!data) return;
    const std::string key(data->id.str());
    int32_t slot = 0;
    // Five is the length of "model"; anything after it is the slot number.
    if (key.size() > 5) {
        slot = rt::toInt(rt::Dynamic(quonda::EventHandler::parseFloat(rt::String(key.substr(5)))));
        // The key is built again and compared, so an id like "model02", which reads as 2 but is
        // not the key of slot 2, is refused.
        if (modelKey(slot) != data->id) return;
    }
    update_model(slot, event);
}

void Object::update_model(int32_t slot, const rt::Dynamic&) {
    rt::Ref<Data> d = rt::checkNotNull(storage.get())->get(modelKey(slot));
    // A value that is not a string becomes a null id, which setModel ignores, so the present model
    // stays.
    setModel(slot, d->isString() ? d->getString() : rt::String());
}

// An unknown id prints a warning and keeps the model the slot already has; a null id does so
// silently.
void Object::setModel(int32_t slot, const rt::String& id) {
    if (id.isNull()) return;
    rt::Ref<TexturedObject> data = findModel(id);
    if (!data) {
        quonda::common::Utils::printStackTrace(
            rt::Dynamic(rt::String("Warning: Model " + std::string(id.str()) + " not found!")));
        return;
    }
    setRenderable(slot, data);
}

// Swaps the data a slot's model draws and places the model again. The model leaves the area's
// animated list first and returns at the end, because the new data decides whether it is animated.
void Object::setRenderable(int32_t slot, const rt::Ref<TexturedObject>& data) {
    // Scripts may name any slot; only the definition's slots hold a model.
    if (slot < 0 || slot >= models->length()) return;
    auto* model = models->items[size_t(slot)].as<Model>();
    if (!model) return;
    rt::ArrayObj* animated = area ? areaList(area.get(), &Area::animated) : nullptr;
    if (animated) {
        auto it = std::find_if(animated->items.begin(), animated->items.end(),
                               [&](const rt::Dynamic& d) { return d.asObject() == model; });
        if (it != animated->items.end()) animated->items.erase(it);
    }
    model->setRenderable(data);
    // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
    const bool linked = rt::toBool(rt::readMember(model->info, "linkView", false));
    // A model linked to the view is placed from the eye, so it follows where the object looks; any
    // other is placed from the body.
    quonda::renderer::ElementArray* base = linked ? transformToArray(getEyeTransform()) : getTransform();
    if (!model->transform) model->transform = rt::make<quonda::renderer::Mat4>();
    quonda::renderer::Mat4base::setMatrix(model->transform->matrix, rt::Ref<quonda::renderer::ElementArray>(base));
    model->transform->multiplyThis(getModelTransform(model)->matrix, true);  // own placement first
    // The new data may have another size, so the old bounds no longer hold.
    model->bounds_dirty = true;
    // Tested after setRenderable, so it is the animation of the new data that counts.
    if (animated && model->animation) animated->items.push_back(rt::Dynamic(rt::Ref<Model>(model)));
}

void Object::update_storage(const rt::Dynamic&) {
    rt::Ref<Data> d = rt::checkNotNull(storage.get())->get(rt::String("storage"));
    // The stored number is added to the definition's y size: 4 by 3 with a stored 2 becomes 4 by
    // 5. A value that is not an integer adds nothing.
    const int32_t extra = d->isInt() ? rt::toInt(d->getInt()) : 0;
    // By name: the inventory field may hold a script's own object with its own setSize.
    if (info && info->inventory && !inventory.isNull())
        quonda::common::callByName(
            inventory, "setSize",
            {rt::Dynamic(info->inventory->x), rt::Dynamic(rt::wrapAdd(info->inventory->y, extra))});
}

// Runs the item definition's onCollect and tells whether the hook used the item up, which shows as
// an item left without info.
bool Object::fireOnCollect(const rt::Dynamic& item) {
    // By name: an item may be a script's own; info is a property its script may change.
    const rt::Dynamic def = rt::readMember(item, "info", false);
    if (def.isNull()) return false;
    quonda::common::callByName(def, "onCollect", {ownScreen(), item, rt::Dynamic(rt::Ref<Object>(this))});
    // Read again after the call, since def still holds the definition from before the hook.
    return rt::readMember(item, "info", false).isNull();
}

// Gives the definition's hook the first chance, then the function "collectItem" from vars. True
// means the item has been taken; from the vars function, a result that does not equal true counts
// as refused.
bool Object::collectItem(const rt::Dynamic& item) {
    if (fireOnCollect(item)) return true;
    const rt::Dynamic f = rt::checkNotNull(vars.get())->get("collectItem");
    if (f.isNull()) return false;
    return rt::dynamicEquals(rt::callFunction(rt::Dynamic(), f, std::vector<rt::Dynamic>{item}), rt::Dynamic(true));
}

void Object::onWithdrawItems() {
    const rt::Dynamic f = rt::checkNotNull(vars.get())->get("onWithdrawItems");
    if (!f.isNull()) rt::callFunction(rt::Dynamic(), f, rt::Args());
}

// ---- children and power ----

bool Object::canAddChildren() const {
    // The tests run from strongest to weakest: a hidden object or one with children switched off
    // shows nothing, whatever its power.
    if (!visible || !allowChildren) return false;
    ObjectInfo* def = getObjectInfo();
    // An object with a maximum of 0 has no life to lose, so it is not treated as dead.
    if (def && def->lightAlive && getMaxHealth() != 0 && getHealth() <= 0) return false;
    // Children that need no power stop here. An object without a definition goes on to the power
    // rules.
    if (def && !def->lightPowered) return true;
    // Outside a power group the object lives off its own store; a maximum of 0 means that it needs
    // none.
    if (power_group.isNull()) return getMaxPower() == 0 ? true : getPower() > 0;
    // Within a group a generator is always lit, and an object that neither makes nor uses power is
    // not. A consumer needs power from the group or, failing that, a charge of its own.
    if (power_gen > 0) return true;
    if (power_use <= 0) return false;
    if (hasPower()) return true;
    return getPower() > 0;
}

bool Object::set_allowChildren(bool v) {
    if (v == allowChildren) return v;
    // Stored before canAddChildren is asked, since that reads it.
    allowChildren = v;
    if (area) {
        if (!v)
            hideChildren(area);
        else if (canAddChildren())
            showChildren();
    }
    return v;
}

void Object::showChildren() {
    // Keeps the children from being added twice. The flag is set before the hooks run, so a hook
    // that calls back in here finds the work marked as done.
    if (childrenShown) return;
    childrenShown = true;
    if (lights)
        // A copy: a light's hook may be a script that changes the list. By name: lights is a
        // field a script may fill with light objects of its own, each with its addToArea.
        for (const rt::Dynamic& l : std::vector<rt::Dynamic>(lights->items))
            quonda::common::callByName(l, "addToArea", {rt::Dynamic(area)});
    if (particles)
        if (rt::ArrayObj* list = areaList(area.get(), &Area::particles))
            for (const rt::Dynamic& p : particles->items) {
                auto it = std::find_if(list->items.begin(), list->items.end(),
                                       [&](const rt::Dynamic& d) { return d.asObject() == p.asObject(); });
                // Taken out before it is added, so that a system stands in the area's list once,
                // at the end.
                if (it != list->items.end()) list->items.erase(it);
                list->items.push_back(p);
            }
}

// Runs in full even when the children are not shown. The area is passed in because the caller may
// be leaving it, and the object's own field need not still name it.
void Object::hideChildren(const rt::Ref<Area>& a) {
    childrenShown = false;
    if (lights)
        // By name: lights is a field a script may fill with light objects of its own.
        for (const rt::Dynamic& l : std::vector<rt::Dynamic>(lights->items))
            quonda::common::callByName(l, "removedFromArea", {rt::Dynamic(a)});
    if (particles) {
        rt::ArrayObj* list = areaList(a.get(), &Area::particles);
        for (const rt::Dynamic& p : particles->items) {
            // An area without a particle list still lets the renderables below be disposed.
            if (list) {
                auto it = std::find_if(list->items.begin(), list->items.end(),
                                       [&](const rt::Dynamic& d) { return d.asObject() == p.asObject(); });
                if (it != list->items.end()) list->items.erase(it);
            }
            // By name: a script may attach a particle system of its own.
            const rt::Dynamic r = rt::readMember(p, "renderable", false);
            if (auto* renderable = r.as<quonda::renderer::IRenderable>()) renderable->dispose();
        }
    }
}

// Switching on is a request that canAddChildren may refuse, while switching off touches only
// objects whose lights depend on power.
void Object::powerSwitch(bool on) {
    ObjectInfo* def = getObjectInfo();
    if (on) {
        if (canAddChildren()) showChildren();
    } else if (def && def->lightPowered) {
        hideChildren(area);
    }
}

void Object::updatePowerUse() {
    BaseObject::updatePowerUse();
    // Objects outside a group are left to checkPower, so the two rules do not work against each
    // other.
    if (power_group.isNull() || !area) return;
    powerSwitch(!(power_use == 0 && power_gen == 0));
}

void Object::updatePower() {
    BaseObject::updatePower();
    if (power_group.isNull() || !area) return;
    // A generator is on; a consumer is on with group power or its own charge. With a use of 5, no
    // generation, no group power and an empty store the lights go out.
    powerSwitch(power_gen != 0 || (power_use != 0 && (hasPower() || getPower() != 0)));
}

// Hears changes of the object's own store and acts only outside a group. An object with a maximum
// of 0 counts as switched on, as in canAddChildren.
void Object::checkPower(const rt::Dynamic&) {
    if (!power_group.isNull() || !area) return;
    powerSwitch(!(getMaxPower() > 0 && getPower() == 0));
}

// ---- area and visibility ----

void Object::listenToArea(const rt::Ref<Area>& a, bool listen) {
    if (!a) return;
    // Bound afresh on each call, so removal relies on two bindings of the same method and object
    // counting as the same listener.
    const rt::Dynamic onInit = rt::bindMethod(this, &Object::area_init);
    const rt::Dynamic onDestroy = rt::bindMethod(this, &Object::area_destroy);
    if (listen) {
        a->addEventListener(rt::String("init"), onInit);
        a->addEventListener(rt::String("destroy"), onDestroy);
    } else {
        a->removeEventListener(rt::String("init"), onInit);
        a->removeEventListener(rt::String("destroy"), onDestroy);
    }
}

// Starts or stops the frame step, and with it the watch on the "health_bar" setting, so that the
// bar follows the setting while the object is in a running area.
void Object::listenToFrames(bool listen) {
    rt::Ref<quonda::Application> app = quonda::Application::getInstance();
    const rt::Dynamic frame = rt::bindMethod(this, &Object::handle_frame);
    const rt::Dynamic bar = rt::bindMethod(this, &Object::updateHealthBar);
    rt::Ref<Data> setting = settingsValue("health_bar");
    if (listen) {
        if (app) app->addEventListener(rt::String("update"), frame);
        if (setting) setting->addEventListener(rt::String("updated"), bar);
    } else {
        if (app) app->removeEventListener(rt::String("update"), frame);
        if (setting) setting->removeEventListener(rt::String("updated"), bar);
    }
    listeningFrames_ = listen;
}

void Object::addedToArea(const rt::Ref<Area>& a) {
    BaseObject::addedToArea(a);
    // Set before the event, so that its script can use area.
    rt::checkNotNull(vars.get())->set("area", rt::Dynamic(a));
    fire("addedToArea");
    // An area that is already set up may have sent its init event before this object joined, so
    // the step is done here directly.
    if (rt::checkNotNull(a.get())->isInit) area_init(rt::Dynamic());
    listenToArea(a, true);
}

void Object::removedFromArea(const rt::Ref<Area>& a, bool moving) {
    BaseObject::removedFromArea(a, moving);
    fire("removedFromArea");
    // Removed after the event, so that the "removedFromArea" script can still reach the area.
    vars->remove("area");
    // A move passes null and keeps the textures for the next area; a real removal passes an event,
    // which makes area_destroy unload them.
    area_destroy(moving ? rt::Dynamic() : rt::Dynamic(rt::make<quonda::event::Event>(rt::String())));
    listenToArea(a, false);
}

void Object::area_init(const rt::Dynamic&) {
    // Drops the frame listeners first, so that a second init does not leave the object stepping
    // twice a frame. The null event keeps the textures, but the "areaDestroy" script does run
    // before each "areaInit".
    area_destroy(rt::Dynamic());
    listenToFrames(true);
    fire("areaInit");
}

void Object::area_destroy(const rt::Dynamic& event) {
    listenToFrames(false);
    // An event means that the area is going or the object has left for good; null marks a restart
    // or a move, which keeps the textures.
    if (!event.isNull()) {
        for (const rt::Dynamic& image : textures->items)
            if (auto* i = image.as<platform::Image>()) i->unload();
        textures->items.clear();
    }
    fire("areaDestroy");
}

void Object::setVisible() {
    BaseObject::setVisible();
    if (canAddChildren()) showChildren();
    if (billboards && area) {
        const rt::Dynamic registry = area->billboards;
        // Walked on a copy: a script's registry may change the list meanwhile.
        const std::vector<rt::Dynamic> list = billboards->items;
        for (const rt::Dynamic& b : list) {
            if (registry.isNull()) break;
            // The order matters: removal needs the old filed place, the loop then records the
            // present one, and only after that is the billboard added again.
            unfileBillboard(registry, b);
            // Builds the field name by raising the letter: "x" gives "__lastX".
            for (const char* axis : {"x", "y", "z"})
                // By name: the list is script-visible and may hold a script's own billboards.
                rt::writeMember(b, std::string("__last") + char(axis[0] - 'a' + 'A'), rt::readMember(b, axis, false),
                                false);
            quonda::common::callByName(registry, "add", {b, rt::readMember(b, "__type", false)});
        }
    }
}

void Object::setInvisible(const rt::Ref<Area>& a) {
    BaseObject::setInvisible(a);
    // Uses the area passed in, not the field, as the object may be on its way out of it.
    hideChildren(a);
    if (billboards && a) {
        const rt::Dynamic registry = a->billboards;
        // Walked on a copy: a script's registry may change the list meanwhile.
        const std::vector<rt::Dynamic> list = billboards->items;
        if (!registry.isNull())
            for (const rt::Dynamic& b : list) unfileBillboard(registry, b);
    }
}

// ---- textures ----

rt::Ref<platform::Image> Object::setTexture(const rt::Ref<platform::Xml>& xml, int32_t index) {
    // Textures are released by area_destroy, so they are made only for an object that has an area.
    if (!area) {
        objSay("WARNING: Cannot set texture of objects until they are added to area!", __LINE__);
        return nullptr;
    }
    if (index < 0 || index >= MAX_TEXTURES) {
        objSay("WARNING: Texture index out of range: " + std::to_string(index), __LINE__);
        return nullptr;
    }
    // Both sizes are evaluated as script expressions, so they may depend on the object's vars and
    // can differ from one call to the next.
    const int32_t w = quonda::EventHandler::evalInt(xml, rt::String("width"), vars, scriptLocals);
    const int32_t h = quonda::EventHandler::evalInt(xml, rt::String("height"), vars, scriptLocals);
    rt::Ref<platform::Image> image(index < textures->length() ? textures->get(index).as<platform::Image>() : nullptr);
    // An image of the right size is drawn into again, so whoever holds it sees the new content. A
    // change of size unloads the old image and makes another.
    if (!image || image->get_width() != w || image->get_height() != h) {
        if (image) image->unload();
        image = platform::Image::createRenderTarget(w, h);
        // Slots skipped over stay null: index 2 on an empty list leaves 0 and 1 empty, which
        // area_destroy passes over.
        if (textures->length() <= index) textures->items.resize(size_t(index) + 1);
        textures->items[size_t(index)] = rt::Dynamic(image);
    }
    _setTexture(image, xml, vars, scriptLocals);
    return image;
}

// ---- tracks and movement ----

namespace {

// Null when nothing has been tweened yet or the field holds something else.
quonda::lerp::LerpTracks* tracksOf(const rt::Dynamic& tracks) {
    return tracks.as<quonda::lerp::LerpTracks>();
}

template <class K>
rt::Dynamic kindOf() {
    return rt::registerClass<K>()->classValue();
}

}  // namespace

// Tracks are kept by the name of their keyframe class, so a move and a turn run side by side,
// while two moves share one track.
bool Object::hasTrack(const rt::Dynamic& keyframeClass) const {
    quonda::lerp::LerpTracks* t = tracksOf(tracks);
    return t && t->tracks && t->tracks->exists(rt::className(keyframeClass));
}

void Object::clearTrack(const rt::Dynamic& keyframeClass) {
    if (quonda::lerp::LerpTracks* t = tracksOf(tracks); t && t->tracks) t->tracks->remove(rt::className(keyframeClass));
}

bool Object::hasMoveTo() const {
    return hasTrack(kindOf<MoveKeyframe>());
}
bool Object::hasFacePos() const {
    return hasTrack(kindOf<RotateKeyframe>());
}
bool Object::hasTintTo() const {
    return hasTrack(kindOf<ModelTintKeyframe>());
}

void Object::lerp(const rt::Dynamic& keyframe, double frames, const rt::Dynamic& onComplete) {
    // A value that is not a keyframe is refused here, before any track is made.
    rt::Ref<quonda::lerp::keyframe::Keyframe> k(
        rt::checkNotNull(keyframe.as<quonda::lerp::keyframe::Keyframe>()));
    // A field that is empty or holds another kind of object gets a new set of tracks.
    if (!tracksOf(tracks)) tracks = rt::Dynamic(rt::make<quonda::lerp::LerpTracks>());
    tracksOf(tracks)
        ->lerpTrack(rt::classOf(keyframe))
        ->setLerp(rt::Dynamic(rt::Ref<Object>(this)), k, frames, onComplete);
}

// Swings between the object's present state and the keyframe. Each arrival starts a run back
// toward the state the last one began from, so it goes on until something clears or takes over the
// track.
void Object::loopLerp(const rt::Dynamic& keyframe, double frames) {
    auto* k = rt::checkNotNull(keyframe.as<quonda::lerp::keyframe::Keyframe>());
    // The copy serves to get a keyframe of the same class; setFromObject then overwrites its
    // values with the object's own.
    rt::Ref<quonda::lerp::keyframe::Keyframe> start = k->copy(0);
    start->setFromObject(rt::Dynamic(rt::Ref<Object>(this)));
    // The callback holds the object and the other end where the collector sees them.
    lerp(keyframe, frames,
         rt::CapturingFunction::make(
             {rt::Dynamic(rt::Ref<Object>(this)), rt::Dynamic(start)},
             [frames](const std::vector<rt::Dynamic>& held, rt::Args) {
                 // This run begins at the end just reached and records it as its own start, which
                 // is how the two ends change places.
                 if (auto* o = held[0].as<Object>()) o->loopLerp(held[1], frames);
                 return rt::Dynamic();
             },
             0));
}

void Object::tintTo(double r, double g, double b, double a, double frames, const rt::Dynamic& onComplete) {
    lerp(rt::Dynamic(rt::make<ModelTintKeyframe>(r, g, b, a)), frames, onComplete);
}

void Object::flash(double r, double g, double b, double a, double frames) {
    // Leaves a tint that is already running alone, so quick hits in a row do not restart the
    // flash.
    if (hasTintTo()) return;
    lerp(rt::Dynamic(rt::make<ModelTintKeyframe>(r, g, b, a)), frames,
         rt::CapturingFunction::make(
             {rt::Dynamic(rt::Ref<Object>(this))},
             [frames](const std::vector<rt::Dynamic>& held, rt::Args) {
                 // Returns to plain white, whatever tint the object had before the flash.
                 if (auto* o = held[0].as<Object>())
                     o->lerp(rt::Dynamic(rt::make<ModelTintKeyframe>(1, 1, 1, 1)), frames, rt::Dynamic());
                 return rt::Dynamic();
             },
             0));
}

// Adds one frame's push in the given direction to the body's velocity. False means that no push
// was given: no area or body, no direction, or no speed.
bool Object::move(double x, double y, double z, double amount, double speed, double climb) {
    if (!area || !body) return false;
    ObjectInfo* def = getObjectInfo();
    rt::Ref<Data> factor = rt::checkNotNull(storage.get())->get(rt::String("speed"));
    // The stored "speed" is a factor and counts only as a float; otherwise it is 1. An object
    // without a definition gets speed 0 and does not move.
    const double s = speed * (factor->isFloat() ? rt::toNumber(factor->getFloat()) : 1.0) * (def ? def->speed : 0);
    rt::scratch(tmpVec).set(x, y, z);
    const double len = std::sqrt(x * x + y * y + z * z);
    // Written as negated comparisons so that NaN is refused as well.
    if (!(len > 0) || !(s > 0)) return false;
    const double gravity = gravityOf(area.get());
    const double old = bob_f;
    // The walk cycle advances only on the ground or without gravity, so an object in the air makes
    // no steps.
    if (body->getGravityScale() == 0 || _onGround(body.get(), gravity)) bob_f += speed * amount;
    const double bobSpeed = info ? info->bob_speed : 0;
    // A step sounds when the bobbing sine changes sign, which is twice per full wave. Starting
    // from 0 the sign goes from 0 to 1, so the first move already fires a "footstep", of type 0;
    // the change to negative gives type 1.
    const double before = signOfValue(std::sin(bobSpeed * old)), after = signOfValue(std::sin(bobSpeed * bob_f));
    if (before != after) fire("footstep", "type", rt::Dynamic(after < 0 ? 1 : 0));
    // Puts back the walking friction that stop replaced.
    if (body->getNumShapes() > 0 && info && info->shapes && info->shapes->length() > 0)
        if (auto* first = info->shapes->get(0).as<physics::ShapeConfig>())
            body->getShape(0)->setFriction(first->friction);
    // The push grows with the square root of the speed, so four times the speed doubles it.
    const double scale = std::sqrt(s) * amount * SCALE;
    // Divided by the length, so only the direction counts: (3, 4, 0) has length 5 and gives shares
    // of 0.6 and 0.8.
    double vx = x * scale / len, vy = y * scale / len, vz = z * scale / len;
    // Only a level move is helped up a slope; a caller that gives a z of its own keeps it.
    if (z == 0) {
        if (physics::Vec3* n = getGroundNormal())
            if (std::abs(n->z) > 0.5 && signOfValue(n->z) == -signOfValue(gravity)) {
                // The normal's z is taken as the cosine of the slope, so the root below is its
                // sine: 0.8 gives 0.6, and flat ground gives no lift. The cap of 1 keeps the
                // root's argument from going negative through rounding.
                const double c = std::min(std::abs(n->z), 1.0);
                vz = -scale * climb * signOfValue(gravity) * std::sqrt(1 - c * c);
            }
    }
    rt::Ref<physics::Vec3> v = body->getLinearVelocity();
    body->setLinearVelocity(v->x + vx, v->y + vy, v->z + vz);
    // A sleeping body is left out of the simulation, so the new velocity would not show.
    body->wakeUp();
    return true;
}

// Swaps in the stopping friction on the first shape, the same one whose friction move restores.
void Object::stop() {
    if (body && body->getNumShapes() > 0 && info) body->getShape(0)->setFriction(info->stopFriction);
}

// A negative frames means the definition's own jump length. Without force the object must stand on
// something and not be in a jump already.
bool Object::jump(bool force, double frames) {
    if (!area || !body) return false;
    ObjectInfo* def = getObjectInfo();
    if (frames < 0) frames = def ? def->jump_frames : 0;
    if (!(frames > 0)) return false;
    const double gravity = gravityOf(area.get());
    if (!force && (!_onGround(body.get(), gravity) || jump_frames > 0)) return false;
    // Type -1 sets the take-off apart from the walking steps 0 and 1.
    fire("footstep", "type", rt::Dynamic(-1));
    jump_frames = frames;
    // Lifts the body a little against gravity: a negative gravity gives +0.01 in z.
    body->translate(0, 0, -0.01 * signOfValue(gravity));
    return true;
}

void Object::endJump(const rt::Dynamic& screen) {
    if (!(jump_frames > 0)) return;
    // Cleared before the event runs, so a script that calls endJump again from it returns at once.
    jump_frames = 0;
    // Read before the strength is put back to 1, or it would always be false.
    const bool fly = jumpStrength < 1.0;
    jumpStrength = 1.0;
    // Without a screen the jump still ends; only the event is left out.
    const rt::Dynamic on = screen.isNull() ? ownScreen() : screen;
    if (!on.isNull()) runEvent(on, rt::String("endJump"), rt::Dynamic(), rt::String("fly"), rt::Dynamic(fly));
}

double Object::getEyeBob() const {
    // The same sine that times the footsteps in move, so a step falls where the eye passes its
    // middle height.
    return info ? std::sin(info->bob_speed * bob_f) * info->bob_ht : 0.0;
}

void Object::moveTo(double x, double y, double z, const rt::Dynamic& onComplete) {
    physics::RigidBody& b = *rt::checkNotNull(body.get());
    ObjectInfo* def = getObjectInfo();
    // Without a speed the walk would take forever (a division by zero): refuse, and let a
    // script waiting for the arrival go on.
    if (!def || !(def->speed > 0)) {
        objSay("WARNING: moveTo needs a speed: " + std::string(info ? info->id.str() : ""), __LINE__);
        if (!onComplete.isNull()) rt::callFunction(rt::Dynamic(), onComplete, rt::Args());
        return;
    }
    rt::Ref<physics::Vec3> p = b.getPosition();
    // Only the level distance sets the duration: 6 across and 8 along is 10, which at speed 2
    // takes 5 frames. A height difference is covered in the same time.
    const double d = std::sqrt((x - p->x) * (x - p->x) + (y - p->y) * (y - p->y));
    // The turn has its own track and runs beside the walk; the callback belongs to the arrival,
    // not to the turn.
    faceAngle(std::atan2(y - p->y, x - p->x), 15, rt::Dynamic());
    lerp(rt::Dynamic(rt::make<MoveKeyframe>(x, y, z)), d / def->speed, onComplete);
}

void Object::facePos(double x, double y, double frames, const rt::Dynamic& onComplete) {
    rt::Ref<physics::Vec3> p = rt::checkNotNull(body.get())->getPosition();
    faceAngle(std::atan2(y - p->y, x - p->x), frames, onComplete);
}

void Object::faceAngle(double angle, double frames, const rt::Dynamic& onComplete) {
    constexpr double kHalfPi = 1.570796326794895;
    physics::Vec3& e = *getRotation();
    const double ex = e.x, ey = e.y;
    // The stored turn is a quarter turn ahead of the direction faced, so facing along +x, angle 0,
    // asks for about 1.571. The present turn is passed along with the wanted one.
    const double z = quonda::common::Utils::getAngle(e.z, angle + kHalfPi);
    // A turn at once drops a running one first, since that track would go on turning the object
    // away. The callback then runs before this returns.
    if (frames == 0) {
        clearTrack(kindOf<RotateKeyframe>());
        setRotation(ex, ey, z);
        if (!onComplete.isNull()) rt::callFunction(rt::Dynamic(), onComplete, rt::Args());
        return;
    }
    lerp(rt::Dynamic(rt::make<RotateKeyframe>(ex, ey, z)), frames, onComplete);
}

// ---- save records ----

void Object::prepareWrite() {
    // Gives the script a moment to bring its stored values up to date for the record.
    fire("prepareWrite");
}

// The order storage, base layer, health is the record's format, and read must follow it step for
// step.
void Object::write(quonda::common::BytesOutput* out) {
    rt::checkNotNull(storage.get())->write(out);
    BaseObject::write(out);
    const int32_t h = getHealth();
    // Clamped: one odd value must not fail the whole save.
    out->writeUInt16(h < 0 ? 0 : std::min(h, 65535));
}

void Object::read(quonda::common::BytesInput* in, int32_t version) {
    rt::checkNotNull(storage.get())->read(in);
    BaseObject::read(in, version);
    // Set on the meter directly, so the maximum does not cap it, but the listeners do hear it:
    // reading 0 into an object with health left runs onDeath.
    rt::checkNotNull(health.get())->set(rt::Dynamic(in->readUInt16()));
    // A subclass that reads more after this layer, as Character does, has not yet loaded its own
    // values when this script runs.
    fire("onRead");
}

void Object::traverse(rt::Tracer& t) {
    BaseObject::traverse(t);
}

// The member table is part of the game's interface: content calls these names, in this
// order when it lists them. BODY_MOVED stays native: scripts never reach it by name.
void Object::reflect(rt::ClassBuilder<Object>& c) {
    using O = Object;
    // The default for optional script arguments: a call that leaves one out passes null.
    const rt::Dynamic none;
    c.name("world.Object")
        .parent<BaseObject>()
        .ctor<rt::Ref<ObjectInfo>, rt::Ref<GameState>>()
        .field("health", &O::health)
        .field("max_health", &O::max_health)
        .field("storage", &O::storage)
        .field("onFrame", &O::onFrame)
        .field("lights", &O::lights)
        .field("particles", &O::particles)
        .field("vars", &O::vars)
        .field("tracks", &O::tracks)
        .field("fadeEmissive", &O::fadeEmissive)
        .field("fadeSpeed", &O::fadeSpeed)
        .field("billboards", &O::billboards)
        .field("onHoldExpr", &O::onHoldExpr)
        .field("onAltHoldExpr", &O::onAltHoldExpr)
        .field("beginContactExpr", &O::beginContactExpr)
        .field("endContactExpr", &O::endContactExpr)
        .field("beginWorldContactExpr", &O::beginWorldContactExpr)
        .field("endWorldContactExpr", &O::endWorldContactExpr)
        .field("beginItemContactExpr", &O::beginItemContactExpr)
        .field("endItemContactExpr", &O::endItemContactExpr)
        .field("health_bar", &O::health_bar)
        .field("textures", &O::textures)
        .field("keepUpright", &O::keepUpright)
        .method("init", &O::init)
        .method("getHealth", &O::getHealth)
        .method("getMaxHealth", &O::getMaxHealth)
        .method("restoreHealth", &O::restoreHealth)
        .method("addHealth", &O::addHealth)
        .method("onDeath", &O::onDeath)
        .method("setHealth", &O::setHealth)
        .method("updateHealthBar", &O::updateHealthBar, {none})
        .method("update_health", &O::update_health)
        .method("update_model", &O::update_model)
        .method("setModel", &O::setModel)
        .method("setRenderable", &O::setRenderable)
        .method("update_storage", &O::update_storage, {none})
        .method("fireOnCollect", &O::fireOnCollect)
        .method("collectItem", &O::collectItem)
        .method("onWithdrawItems", &O::onWithdrawItems)
        .method("getObjectInfo", &O::getObjectInfo)
        .method("canAddChildren", &O::canAddChildren)
        // The property adds its setter set_allowChildren right after it.
        .property("allowChildren", &O::allowChildren, nullptr, &O::set_allowChildren)
        .field("childrenShown", &O::childrenShown)
        .method("showChildren", &O::showChildren)
        .method("hideChildren", &O::hideChildren)
        .method("updatePowerUse", &O::updatePowerUse)
        .method("updatePower", &O::updatePower)
        .method("checkPower", &O::checkPower)
        .method("addedToArea", &O::addedToArea)
        .method("removedFromArea", &O::removedFromArea)
        .method("__setVisible", &O::setVisible)
        .method("__setInvisible", &O::setInvisible)
        .method("area_init", &O::area_init, {none})
        .method("area_destroy", &O::area_destroy, {none})
        .method("setTexture", &O::setTexture)
        .method("hasTrack", &O::hasTrack)
        .method("hasTracks", &O::hasTracks)
        .method("clearTracks", &O::clearTracks)
        .method("clearTrack", &O::clearTrack)
        .method("lerp", &O::lerp, {none})
        .method("loopLerp", &O::loopLerp)
        .field("bob_f", &O::bob_f)
        .method("move", &O::move, {1.0, 4.0})
        .method("stop", &O::stop)
        .field("jump_frames", &O::jump_frames)
        .method("jump", &O::jump, {false, -1.0})
        .method("endJump", &O::endJump, {none})
        .method("getEyeBob", &O::getEyeBob)
        .method("hasMoveTo", &O::hasMoveTo)
        .method("moveTo", &O::moveTo, {none})
        .method("hasFacePos", &O::hasFacePos)
        .method("facePos", &O::facePos, {none})
        .method("faceAngle", &O::faceAngle, {none})
        .method("hasTintTo", &O::hasTintTo)
        .method("tintTo", &O::tintTo, {none})
        .method("flash", &O::flash)
        .field("__last", &O::last_)
        .field("__lastRot", &O::lastRot_)
        .field("jumpStrength", &O::jumpStrength)
        .method("handle_frame", &O::handle_frame)
        .method("onPress", &O::onPress)
        .method("onAltPress", &O::onAltPress)
        .method("onRelease", &O::onRelease)
        .method("onAltRelease", &O::onAltRelease)
        .field("__locals", &O::scriptLocals)
        .field("firstFail", &O::firstFail)
        .method("onHold", &O::onHold)
        .method("onAltHold", &O::onAltHold)
        .method("onOver", &O::onOver)
        .method("onOut", &O::onOut)
        .method("beginContact", &O::beginContact)
        .method("endContact", &O::endContact)
        .method("beginItemContact", &O::beginItemContact)
        .method("endItemContact", &O::endItemContact)
        .method("beginWorldContact", &O::beginWorldContact)
        .method("endWorldContact", &O::endWorldContact)
        .method("runEvent", &O::runEvent, {none, none, none, none})
        .method("peekEvent", &O::peekEvent)
        .method("updateView", &O::updateView)
        .field("__modelTransform", &O::modelTransform_)
        .field("__toolTransform", &O::toolTransform_)
        .method("updateBothTransforms", &O::updateBothTransforms)
        .method("getModelLookTransform", &O::getModelLookTransform)
        .method("getToolTransform", &O::getToolTransform)
        .method("addLight", &O::addLight, {1.0})
        .method("hasLight", &O::hasLight)
        .method("removeLight", &O::removeLight)
        .method("updateLightsPos", &O::updateLightsPos)
        .method("hasParticles", &O::hasParticles)
        .method("addParticles", &O::addParticles, {none, none})
        .method("removeParticles", &O::removeParticles)
        .method("removeParticlesById", &O::removeParticlesById)
        .method("updateParticlePos", &O::updateParticlePos)
        .method("updateParticlesPos", &O::updateParticlesPos)
        .method("addBillboard", &O::addBillboard, {0.0, 0.0, 0.0})
        .method("removeBillboard", &O::removeBillboard)
        .method("updateBillboardPos", &O::updateBillboardPos)
        .method("updateBillboardsPos", &O::updateBillboardsPos)
        .method("hasBillboard", &O::hasBillboard)
        .method("followIncomingBelts", &O::followIncomingBelts)
        .method("requestItems", &O::requestItems)
        .method("requestItemFunc", &O::requestItemFunc)
        .method("prepareWrite", &O::prepareWrite)
        .method("write", &O::write)
        .method("read", &O::read)
        .method("getSpeakerName", &O::getSpeakerName)
        .field("talk_sfx", &O::talk_sfx)
        .method("beginSpeak", &O::beginSpeak)
        .method("endSpeak", &O::endSpeak)
        .method("getPos", &O::getPos)
        .staticField("tmpVec", &O::tmpVec)
        .staticMethod("_setTexture", &O::_setTexture);
}

}  // namespace world
