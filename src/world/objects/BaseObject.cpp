/*
 * Gives a world object its physics body, drawn models, masks, eye and power store, and carries it
 * through areas, scripts and save records. The body's position and rotation are the master copy:
 * setters change them and then call updateView and updateTransform, which rewrite the model
 * matrices. addToArea and removeFromArea file the drawn parts in the area's lists and announce the
 * change by event. Many getters answer in static scratch objects shared by all instances (tmpVec,
 * point_, transform_, cache), so a result must be read or copied before the next such call.
 */
#include "world/objects/BaseObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/Aabb.h"
#include "physics/ContactLink.h"
#include "physics/RevoluteJoint.h"
#include "physics/RevoluteJointConfig.h"
#include "physics/World.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/ByName.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Storage.h"
#include "quonda/common/UTFUtils.h"
#include "quonda/common/Utils.h"
#include "quonda/display/IPoint2D.h"
#include "quonda/event/Event.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/RenderHost.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/area/AreaItems.h"
#include "world/info/BaseObjectInfo.h"
#include "world/objects/BodyContacts.h"
#include "world/state/GameFlags.h"
#include "world/state/GameState.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemParticle.h"
#include "world/lights/Mask.h"
#include "world/info/ModelInfo.h"
#include "world/objects/ObjectMath.h"
#include "world/area/ProjectileEvent.h"
#include "world/area/RaytraceCallback.h"
#include "world/objects/RecordQuaternion.h"
#include "world/info/ScriptScope.h"
#include "world/base/WorldTrace.h"

namespace world {

using physics::Mat3;
using physics::Transform;
using physics::Vec3;
using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::common::UTFUtils;
using quonda::renderer::ElementArray;
using quonda::renderer::Mat4;
using quonda::renderer::Point;
using quonda::voxels::world::Model;
using quonda::voxels::world::TexturedObject;

// The four scratch objects are held through references to heap storage that is not freed, so no
// destructor runs for them at exit. Scripts can replace or clear them by name, which is why the
// code below reaches them through rt::scratch.
rt::Ref<Vec3>& BaseObject::tmpVec = *new rt::Ref<Vec3>(rt::make<Vec3>());
rt::Ref<ElementArray>& BaseObject::cache =
    *new rt::Ref<ElementArray>(rt::make<ElementArray>(std::vector<double>(16, 0.0)));
rt::Ref<Transform>& BaseObject::transform_ = *new rt::Ref<Transform>(rt::make<Transform>());
rt::Ref<Point>& BaseObject::point_ = *new rt::Ref<Point>(rt::make<Point>());

namespace {

void say(std::string_view text, int32_t line) {
    WorldTrace::say(text, "BaseObject", "", line);
}

// The body's place as a kit transform, in a scratch of its own: __transform may be what a
// caller is holding.
Transform& bodyTransform(const physics::RigidBody& body) {
    // There is one scratch for all bodies: a second call overwrites the first result, so two
    // bodies' places can not be held side by side without a copy.
    static rt::Ref<Transform>& t = *new rt::Ref<Transform>(rt::make<Transform>());
    rt::Ref<Vec3> p = body.getPosition();
    t->position->set(p->x, p->y, p->z);
    t->rotation->copyFrom(*body.getRotation());
    return *t;
}

// The eye's transform: scripts may clear it or its parts by name, which is a null reference.
Transform& eyeOf(const BaseObject& o) {
    Transform& t = *rt::checkNotNull(o.eye_.get());
    rt::checkNotNull(t.position.get());
    rt::checkNotNull(t.rotation.get());
    return t;
}

// The entries of one of the object's lists; a list a script cleared holds none.
const std::vector<rt::Dynamic>& itemsOr(const rt::Ref<rt::ArrayObj>& list) {
    // Static because a reference to it is returned. For a list that exists the reference is to the
    // live list, so a caller whose loop may run scripts that change it must copy it first.
    static const std::vector<rt::Dynamic> none;
    return list ? list->items : none;
}

// Compares by identity and takes out one entry only. A model filed twice in one list needs two
// calls, which setInvisible makes.
void removeFirst(rt::ArrayObj* list, const rt::Dynamic& v) {
    if (!list) return;
    auto it = std::find_if(list->items.begin(), list->items.end(),
                           [&](const rt::Dynamic& d) { return d.asObject() == v.asObject(); });
    if (it != list->items.end()) list->items.erase(it);
}

// By name: for the callers below, whose objects scripts or data hand in (each call says which).
rt::Dynamic field(const rt::Dynamic& o, const char* name) {
    // The false asks for the plain field; stackField further down passes true to go through
    // accessors.
    return rt::readMember(o, name, false);
}

// The game's model table (model id -> model data).
rt::Ref<TexturedObject> modelData(const rt::String& id) {
    // Null comes back for a null id, a missing table, an unknown id or an entry of another type;
    // makeModel then builds a model without data.
    if (id.isNull()) return nullptr;
    rt::StringMap* map = render::RenderHost::models();
    if (!map) return nullptr;
    return rt::Ref<TexturedObject>(map->get(id).as<TexturedObject>());
}

bool isAnimatedData(const TexturedObject* data) {
    // An empty animation list does not count, so such data can still shape a mask.
    return data && data->renderable && data->renderable->animations && data->renderable->animations->length() > 0;
}

int32_t clampUInt16(const rt::Dynamic& v) {
    // Null, NaN and negatives give 0, 70000 gives 65535 and 12.9 is cut to 12.
    const double d = v.isNull() ? 0.0 : rt::toNumber(v);
    if (!(d > 0)) return 0;
    return d >= 65535 ? 65535 : int32_t(d);
}

// Reads and drops an inventory record: the slots of an object that has no inventory now.
void skipInventory(BytesInput* in) {
    // Each slot starts with its column, and 255 in that place ends the record. A record of a
    // single 255 byte therefore reads as an inventory with no slots.
    for (int32_t column = in->readByte(); column != 255; column = in->readByte()) {
        in->readByte();  // row
        const rt::String id = UTFUtils::readUTF(in);
        // A slot with a null id is empty and has neither count nor storage behind it.
        if (id.isNull()) continue;
        BaseInfo::get(rt::String("item"), id);  // reports a missing definition
        in->readByte();                         // count
        // Read into an object that is dropped at once, only to move the input past the storage.
        rt::make<quonda::common::Storage>()->read(in);
    }
}

void writeTransform(BytesOutput* out, const Transform& t) {
    // BaseObject::read takes the fields back in this order: three floats, then the rotation.
    out->writeFloat(t.position->x);
    out->writeFloat(t.position->y);
    out->writeFloat(t.position->z);
    RecordQuaternion::write(out, *t.rotation);
}

// A save is outside input: a NaN or infinite place would poison the physics world, so such
// a record fails (and only its object is dropped).
double readFinite(BytesInput* in) {
    const double v = in->readFloat();
    if (!std::isfinite(v)) rt::throwError("Invalid object transform");
    return v;
}

}  // namespace

// An object without a definition: it has no body, so methods that need one raise a null reference
// until a body is set.
BaseObject::BaseObject()
    : masks(rt::make<rt::ArrayObj>()),
      models(rt::make<rt::ArrayObj>()),
      modelTransform(rt::make<Mat4>()),
      power(rt::make<quonda::common::mutable_::Mutable>()),
      max_power(rt::make<quonda::common::mutable_::Mutable>()),
      eye_(rt::make<Transform>()),
      tint_(rt::make<quonda::renderer::Color>(1, 1, 1, 1)) {
    power->set(rt::Dynamic(0));
    max_power->set(rt::Dynamic(0));
}

// The definition is required; a null one fails at the first check. The parts are built from it in
// turn, and the body comes last.
BaseObject::BaseObject(rt::Ref<BaseObjectInfo> info_, rt::Ref<GameState> state_)
    : tint_(rt::make<quonda::renderer::Color>(1, 1, 1, 1)) {
    info = std::move(info_);
    state = std::move(state_);
    BaseObjectInfo& def = *rt::checkNotNull(info.get());
    if (def.inventory) inventory = rt::Dynamic(rt::make<Inventory>(def.inventory->x, def.inventory->y));
    buildMasks();
    buildModels();
    makeGround();
    // The object gets a matrix object of its own, made again from the definition by
    // resetModelTransform.
    modelTransform = rt::make<Mat4>(def.modelTransform ? def.modelTransform->matrix : nullptr);
    eye_ = rt::make<Transform>();
    if (def.eye) eye_->position->set(def.eye->x, def.eye->y, def.eye->z);
    quonda::eventscript::IXml* xml = def.xml.get();
    auto attrFloat = [xml](const char* name) {
        const rt::String v = xml ? xml->get(rt::String(name)) : rt::String();
        // A missing attribute, or a definition without an element, counts as 0.
        return v.isNull() ? 0.0 : quonda::eventscript::EventHandler::parseFloat(v);
    };
    set_power_gen(attrFloat("power_gen"));
    set_power_use(attrFloat("power_use"));
    power = rt::make<quonda::common::mutable_::Mutable>();
    power->set(rt::Dynamic(0));
    max_power = rt::make<quonda::common::mutable_::Mutable>();
    // Only the capacity comes from the definition: a new object starts with no charge.
    max_power->set(rt::Dynamic(def.power));
    buildBody();
}

BaseObject::~BaseObject() = default;

rt::Ref<Model> BaseObject::makeModel(const rt::Dynamic& reference) {
    auto* ref = reference.as<ModelInfo>();
    // A reference that is no ModelInfo, or names an unknown model, still gives a Model, only
    // without data, so `models` keeps one entry for each entry of the definition.
    rt::Ref<TexturedObject> data = ref ? modelData(ref->id) : nullptr;
    auto m = rt::make<Model>(data, 0, 0, 0, ref ? ref->tint.get() : nullptr, reference);
    // Leads from the drawn model back to the object it belongs to.
    m->userData = rt::Dynamic(rt::Ref<BaseObject>(this));
    m->mipmapTextures = data ? data->mipmapTextures : true;
    return m;
}

void BaseObject::buildMasks() {
    masks = rt::make<rt::ArrayObj>();
    // The conditional yields a copy of the definition's list, so the loop does not depend on that
    // list staying unchanged.
    for (const rt::Dynamic& d : info->masks ? info->masks->items : std::vector<rt::Dynamic>{}) {
        // By name: the definition's mask list is a script-writable field; an entry may be a
        // script's own object as well as data's MaskInfo.
        const rt::Dynamic main = field(d, "mask");
        auto* mainRef = main.as<ModelInfo>();
        rt::Ref<TexturedObject> data = mainRef ? modelData(mainRef->id) : nullptr;
        // Without model data the main model has nothing to draw the mask with.
        if (!data) {
            say("Warning: Mask model not found: " + std::string(mainRef ? mainRef->id.str() : ""), __LINE__);
            continue;
        }
        if (isAnimatedData(data.get())) {
            say("Warning: Masks can not be animated!", __LINE__);
            continue;
        }
        // Only a main model with data and without animation gets this far; the cases above drop
        // the whole mask, its shown models included.
        rt::Ref<Model> mainModel = makeModel(main);
        auto members = rt::make<rt::ArrayObj>();
        // By name: the mask entry, as above, may be a script's own object.
        if (auto* list = field(d, "models").as<rt::ArrayObj>())
            for (const rt::Dynamic& r : list->items) members->items.push_back(rt::Dynamic(makeModel(r)));
        // A mask that shows no models is dropped without a message.
        if (members->length() > 0) masks->items.push_back(rt::Dynamic(rt::make<Mask>(mainModel, members)));
    }
}

void BaseObject::buildModels() {
    models = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& r : info->models ? info->models->items : std::vector<rt::Dynamic>{}) {
        rt::Ref<Model> m = makeModel(r);
        models->items.push_back(rt::Dynamic(m));
        auto* ref = r.as<ModelInfo>();
        // With several tool models the last one becomes `tool`.
        if (ref && ref->isTool) {
            tool = m;
            // The tool's own placement goes before the one of the whole object. It is put in a
            // separate matrix, so the tool can be moved without touching the other models.
            Mat4* source = ref->transform ? ref->transform.get() : info->modelTransform.get();
            toolTransform = rt::make<Mat4>(source ? source->matrix : nullptr);
        }
    }
}

void BaseObject::buildBody() {
    // A definition without a body still gets one with default settings, since position and
    // rotation are kept nowhere else.
    body = rt::make<physics::RigidBody>(info->body ? info->body : rt::make<physics::RigidBodyConfig>());
    // The definition says about which axes the body may turn (a character only about the
    // vertical); it must hold before the body first moves.
    if (const physics::Vec3* f = info->rotationFactor.get()) body->setRotationFactor(f->x, f->y, f->z);
    // Entries that are not shape settings are skipped. A body may end up with no shape, a case
    // getAABB handles on its own.
    if (info->shapes)
        for (const rt::Dynamic& c : info->shapes->items)
            if (auto* config = c.as<physics::ShapeConfig>())
                body->addShape(rt::make<physics::Shape>(rt::Ref<physics::ShapeConfig>(config)));
    // getContacts finds the owner of a touched body through this.
    body->userData = rt::Dynamic(rt::Ref<BaseObject>(this));
}

void BaseObject::init() {
    // load calls init after read, when place, power and inventory have been restored.
    initialized_ = true;
}

// ---- area membership and visibility ----

void BaseObject::addToArea(const rt::Ref<Area>& a) {
    // Adding an object to the area it is already in does nothing, so its models are not filed
    // twice.
    if (!a || a == area) return;
    // The old area is left first, with true to say that the object is moving on. The local
    // reference keeps that area alive while the object's `area` field is cleared.
    if (const rt::Ref<Area> old = area) old->remove(rt::Ref<BaseObject>(this), true);
    // Set before the hook, since setVisible files the models in whatever area the field names.
    area = a;
    addedToArea(a);
    // Sent last, when the drawn parts are already filed.
    dispatchEvent(rt::make<quonda::event::Event>(rt::String(ADDED)).get());
}

void BaseObject::addedToArea(const rt::Ref<Area>&) {
    // A hidden object joins the area without filing anything; set_visible files its parts later.
    if (visible) setVisible();
}

void BaseObject::removeFromArea(const rt::Ref<Area>& a, bool moving) {
    // Being asked to leave an area the object is not in changes nothing and sends no event; it is
    // only traced.
    if (!a || a != area) {
        quonda::common::Utils::printStackTrace(rt::Dynamic(rt::String("No area to remove from")));
        return;
    }
    // Cleared before the hook runs, which is why the hook is handed the area it must clean up in.
    area = nullptr;
    removedFromArea(a, moving);
    dispatchEvent(rt::make<quonda::event::Event>(rt::String(REMOVED)).get());
}

void BaseObject::removedFromArea(const rt::Ref<Area>& a, bool) {
    // Runs whatever `visible` says: removing a model that is not in a list has no effect on the
    // list.
    setInvisible(a);
}

void BaseObject::remove() {
    // Goes through the area rather than clearing the field here; false says that the object is not
    // moving on to another area.
    if (const rt::Ref<Area> from = area) from->remove(rt::Ref<BaseObject>(this), false);
}

rt::ArrayObj* BaseObject::areaList(const Area* a, AreaList list) {
    // Null both without an area and for a list that a script has cleared, so callers need only one
    // test.
    return a ? (a->*list).get() : nullptr;
}

namespace {

// Gives a pointer to the member, so setVisible and setInvisible choose the list by the same rule.
// Types not named here go to the ordinary models.
rt::Ref<rt::ArrayObj> Area::*listOfType(int32_t type) {
    switch (type) {
    case ModelInfo::TRANSPARENT: return &Area::transparent;
    case ModelInfo::SELECTION: return &Area::selected;
    case ModelInfo::WATER_BLOCK: return &Area::water_block;
    default: return &Area::models;
    }
}

}  // namespace

void BaseObject::setVisible() {
    Area* a = area.get();
    if (!a) return;
    // The area's hooks are scripts that may change the list: the masks of this moment are added.
    for (const rt::Dynamic& m : std::vector<rt::Dynamic>(itemsOr(masks))) a->addMask(m);
    // One model can enter several lists: that of its type, the animated ones and the water blocks.
    // A model of type WATER_BLOCK with its waterBlock flag set enters that last list twice.
    for (const rt::Dynamic& d : itemsOr(models)) {
        auto* m = d.as<Model>();
        if (!m) continue;
        // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
        if (auto* list = areaList(a, listOfType(rt::toInt(field(m->info, "type"))))) list->items.push_back(d);
        if (m->animation)
            if (auto* list = areaList(a, &Area::animated)) list->items.push_back(d);
        if (rt::toBool(field(m->info, "waterBlock")))
            if (auto* list = areaList(a, &Area::water_block)) list->items.push_back(d);
    }
    if (!ground.isNull())
        if (auto* list = areaList(a, &Area::overlays)) list->items.push_back(ground);
}

void BaseObject::setInvisible(const rt::Ref<Area>& a) {
    if (!a) return;
    // Works on a copy of the masks, for the same reason as setVisible.
    for (const rt::Dynamic& m : std::vector<rt::Dynamic>(itemsOr(masks))) a->removeMask(m);
    for (const rt::Dynamic& d : itemsOr(models)) {
        // The lists are chosen again from the model's info, so its type and waterBlock must read
        // as they did when the model was filed.
        auto* m = d.as<Model>();
        if (!m) continue;
        // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
        removeFirst(areaList(a.get(), listOfType(rt::toInt(field(m->info, "type")))), d);
        // Tried without looking at m->animation, which may have been dropped since the model was
        // filed.
        removeFirst(areaList(a.get(), &Area::animated), d);
        if (rt::toBool(field(m->info, "waterBlock"))) removeFirst(areaList(a.get(), &Area::water_block), d);
    }
    if (!ground.isNull()) removeFirst(areaList(a.get(), &Area::overlays), ground);
}

bool BaseObject::set_visible(bool v) {
    if (v != visible) {
        // Stored even outside an area, where addedToArea will read it.
        visible = v;
        if (area) {
            if (v)
                setVisible();
            else
                setInvisible(area);
        }
    }
    // A property setter answers with the value assigned.
    return v;
}

// ---- position, transforms and eye ----

double BaseObject::getX() const {
    return rt::checkNotNull(body.get())->getPosition()->x;
}
double BaseObject::getY() const {
    return rt::checkNotNull(body.get())->getPosition()->y;
}
double BaseObject::getZ() const {
    return rt::checkNotNull(body.get())->getPosition()->z;
}

Point* BaseObject::getPosition() {
    // The result is point_, which getViewDir, getFacing and eyeToObject overwrite as well.
    return getWorldPosition(&rt::scratch(point_));
}

// Writes into the caller's point, so the result outlives later calls. w is set to 1, marking a
// place.
Point* BaseObject::getWorldPosition(Point* p) {
    rt::checkNotNull(p);
    rt::Ref<Vec3> b = rt::checkNotNull(body.get())->getPosition();
    p->set(b->x, b->y, b->z, 1);
    return p;
}

// A point `dist` along the view direction from the body's position, not from the eye. With the
// body at (10, 5, 0), nothing turned and dist 2 it is (10, 3, 0). The answer is in point_.
Point* BaseObject::getFacing(double dist) {
    Point& v = *getViewDir();
    const double dx = v.x, dy = v.y, dz = v.z;
    rt::Ref<Vec3> b = body->getPosition();
    v.set(b->x + dist * dx, b->y + dist * dy, b->z + dist * dz, 1);
    return &v;
}

void BaseObject::setPosition(double x, double y, double z) {
    physics::RigidBody& b = *rt::checkNotNull(body.get());
    b.setPosition(x, y, z);
    // A jump to a place ends the body's travel; its angular velocity is not touched.
    b.setLinearVelocity(0, 0, 0);
    // Both updates are needed: the first covers models linked to the view, the second the other
    // models and the masks.
    updateView();
    updateTransform();
}

rt::Ref<Transform> BaseObject::getTransformCopy() const {
    const Transform& t = bodyTransform(*rt::checkNotNull(body.get()));
    // A new object, since the scratch that t refers to changes with the next call for another
    // body.
    auto copy = rt::make<Transform>();
    copy->position->set(t.position->x, t.position->y, t.position->z);
    copy->rotation->copyFrom(*t.rotation);
    return copy;
}

void BaseObject::setTransform(const rt::Ref<Transform>& t, bool notify) {
    physics::RigidBody& b = *rt::checkNotNull(body.get());
    const Transform& src = *rt::checkNotNull(t.get());
    b.setPosition(src.position->x, src.position->y, src.position->z);
    b.setRotation(src.rotation);
    b.setLinearVelocity(0, 0, 0);
    if (notify) {
        // r is tmpVec itself, which getEyeRotation overwrites, so the body's angles are sent
        // before the eye's are read.
        const Vec3& r = *getRotation();
        dispatchAngles(ROTATE, r.x, r.y, r.z);
        const Vec3& e = *getEyeRotation();
        dispatchAngles(EYE_ROTATE, e.x, e.y, e.z);
    }
    // The matrices are rewritten after the listeners have run, so a turn made by a listener is
    // included.
    updateView();
    updateTransform();
}

void BaseObject::copyTransform(const rt::Ref<BaseObject>& other) {
    // Takes over the other body's place and rotation only; this object's eye keeps its transform
    // relative to the body.
    setTransform(rt::checkNotNull(other.get())->getTransformCopy(), true);
}

ElementArray* BaseObject::getTransform() {
    // The result is the shared array `cache`, overwritten by the next transformToArray.
    return transformToArray(&bodyTransform(*rt::checkNotNull(body.get())));
}

Vec3* BaseObject::getRotation() {
    Vec3& v = rt::scratch(tmpVec);
    ObjectMath::eulerFromMat(*rt::checkNotNull(body.get())->getRotation(), v);
    return &v;
}

void BaseObject::setRotation(double x, double y, double z, bool notify) {
    auto m = rt::make<Mat3>();
    // The listeners get the angles as passed in, not angles worked out again from the matrix.
    ObjectMath::matFromEuler(x, y, z, *m);
    rt::checkNotNull(body.get())->setRotation(m);
    if (notify) dispatchAngles(ROTATE, x, y, z);
    updateView();
    updateTransform();
}

void BaseObject::facePoint(double x, double y, double z) {
    physics::RigidBody& b = *rt::checkNotNull(body.get());
    rt::Ref<Vec3> p = b.getPosition();
    auto m = rt::make<Mat3>();
    // A target on the body or straight above or below it gives no direction: the body keeps
    // its rotation rather than taking one of NaN values into the physics world.
    if (ObjectMath::lookRotation(p->x, p->y, p->z, x, y, z, *m)) b.setRotation(m);
    // The angles are read back from the body, and the event is sent even when the body kept its
    // rotation.
    const Vec3& r = *getRotation();
    dispatchAngles(ROTATE, r.x, r.y, r.z);
    updateView();
    updateTransform();
}

double BaseObject::distanceSq(const rt::Ref<BaseObject>& other) const {
    rt::Ref<Vec3> a = rt::checkNotNull(body.get())->getPosition();
    rt::Ref<Vec3> b = rt::checkNotNull(rt::checkNotNull(other.get())->body.get())->getPosition();
    const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
    // No root is taken: bodies 3 and 4 apart on two axes give 25, to be compared with a squared
    // range.
    return dx * dx + dy * dy + dz * dz;
}

Vec3* BaseObject::getEyePosition() {
    Vec3& v = rt::scratch(tmpVec);
    // The eye's place is relative to the body; getEyeTransform gives the one in the world.
    const Vec3& e = *eyeOf(*this).position;
    v.set(e.x, e.y, e.z);
    return &v;
}

void BaseObject::setEyePosition(double x, double y, double z) {
    eyeOf(*this).position->set(x, y, z);
    // Only models linked to the view depend on the eye, so updateTransform is not needed.
    updateView();
}

Vec3* BaseObject::getEyeRotation() {
    Vec3& v = rt::scratch(tmpVec);
    ObjectMath::eulerFromMat(*eyeOf(*this).rotation, v);
    return &v;
}

// With refresh false the matrices stay as they were, so a caller making several changes can update
// once at the end.
void BaseObject::setEyeRotation(double x, double y, double z, bool refresh, bool notify) {
    ObjectMath::matFromEuler(x, y, z, *eyeOf(*this).rotation);
    if (notify) dispatchAngles(EYE_ROTATE, x, y, z);
    if (refresh) updateView();
}

void BaseObject::setEyeTransform(const rt::Ref<Transform>& t, bool refresh, bool notify) {
    const Transform& src = *rt::checkNotNull(t.get());
    Transform& eye = eyeOf(*this);
    // The values are copied into the eye's own parts, so later changes to the source do not move
    // the eye.
    eye.position->set(src.position->x, src.position->y, src.position->z);
    eye.rotation->copyFrom(*src.rotation);
    if (notify) {
        const Vec3& e = *getEyeRotation();
        dispatchAngles(EYE_ROTATE, e.x, e.y, e.z);
    }
    if (refresh) updateView();
}

Transform* BaseObject::getEyeTransform() {
    const Transform& b = bodyTransform(*rt::checkNotNull(body.get()));
    Transform& t = rt::scratch(transform_);
    // Body transform first, then the eye within it, gives the eye's place in the world. The body's
    // values come from their own scratch, so compose does not read the object it writes.
    ObjectMath::compose(b, eyeOf(*this), t);
    return &t;
}

Point* BaseObject::getViewDir() {
    Mat3 r;
    ObjectMath::mul(*rt::checkNotNull(body.get())->getRotation(), *eyeOf(*this).rotation, r);
    Point& v = rt::scratch(point_);
    // The view runs along the negative y axis of the turned eye: the second column of body
    // rotation times eye rotation, negated. With no turn it is (0, -1, 0). w is 1 although this is
    // a direction.
    v.set(-r.e01, -r.e11, -r.e21, 1);
    return &v;
}

// From eye space to body space: turned by the eye's rotation, then moved by its position. With an
// unturned eye at (0, 0, 1.5) the point (1, 0, 0) becomes (1, 0, 1.5).
Point* BaseObject::eyeToObject(double x, double y, double z) {
    const Transform& eye = eyeOf(*this);
    const Mat3& e = *eye.rotation;
    const Vec3& p = *eye.position;
    Point& v = rt::scratch(point_);
    v.set(e.e00 * x + e.e01 * y + e.e02 * z + p.x, e.e10 * x + e.e11 * y + e.e12 * z + p.y,
          e.e20 * x + e.e21 * y + e.e22 * z + p.z, 1);
    return &v;
}

// Both the eye's new place and the target are in the body's space, the space the eye's transform
// is kept in.
void BaseObject::lookTo(double x, double y, double z, double tx, double ty, double tz) {
    Mat3 m;
    // As facePoint: no direction, no turn.
    if (ObjectMath::lookRotation(x, y, z, tx, ty, tz, m)) eyeOf(*this).rotation->copyFrom(m);
    // Called for its side effect: it leaves the angles in tmpVec, from which the next statement
    // reads them.
    getEyeRotation();
    dispatchAngles(EYE_ROTATE, rt::scratch(tmpVec).x, rt::scratch(tmpVec).y, rt::scratch(tmpVec).z);
    // Last, because it ends in updateView, which then takes in the new rotation as well.
    setEyePosition(x, y, z);
}

// Both points are input and output. Only the distance between them is kept; they come back as the
// eye's position and the point that far along its view, in the body's space. Points 5 apart, with
// an unturned eye at the origin, come back as (0, 0, 0) and (0, -5, 0).
void BaseObject::getLookTo(Point* eyePoint, Point* target) {
    rt::checkNotNull(eyePoint);
    rt::checkNotNull(target);
    // Dividing by w brings the points to ordinary coordinates, so w must not be 0.
    const double ex = eyePoint->x / eyePoint->w, ey = eyePoint->y / eyePoint->w, ez = eyePoint->z / eyePoint->w;
    const double tx = target->x / target->w, ty = target->y / target->w, tz = target->z / target->w;
    const double dist = std::sqrt((ex - tx) * (ex - tx) + (ey - ty) * (ey - ty) + (ez - tz) * (ez - tz));
    const Transform& eye = eyeOf(*this);
    const Vec3& e = *eye.position;
    const Mat3& r = *eye.rotation;
    eyePoint->set(e.x, e.y, e.z, 1);
    target->set(e.x - dist * r.e01, e.y - dist * r.e11, e.z - dist * r.e21, 1);
}

// World to body space, changing the given point in place.
void BaseObject::transformPoint(Point* p) const {
    const Transform& b = bodyTransform(*rt::checkNotNull(body.get()));
    ObjectMath::toLocal(b, *rt::checkNotNull(p));
}

void BaseObject::transformPointEye(Point* p) const {
    // World to body first, then body to eye, as the eye's transform is relative to the body.
    transformPoint(p);
    ObjectMath::toLocal(eyeOf(*this), *p);
}

// Body to world space, the reverse of transformPoint.
void BaseObject::invTransformPoint(Point* p) const {
    const Transform& b = bodyTransform(*rt::checkNotNull(body.get()));
    ObjectMath::toParent(b, *rt::checkNotNull(p));
}

void BaseObject::invTransformPointEye(Point* p) const {
    // The reverse of transformPointEye, so the steps run the other way: eye to body, then body to
    // world.
    ObjectMath::toParent(eyeOf(*this), *rt::checkNotNull(p));
    invTransformPoint(p);
}

void BaseObject::updateView() {
    updateViewTransform();
}

void BaseObject::updateViewTransform() {
    // The eye's matrix is worked out once, at the first linked model, and not at all for an object
    // without one.
    ElementArray* array = nullptr;
    for (const rt::Dynamic& d : itemsOr(models)) {
        auto* m = d.as<Model>();
        // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
        if (!m || !rt::toBool(field(m->info, "linkView"))) continue;
        if (!array) array = transformToArray(getEyeTransform());
        if (!m->transform) m->transform = rt::make<Mat4>();
        quonda::renderer::Mat4base::setMatrix(m->transform->matrix, rt::Ref<ElementArray>(array));
        // The model's own placement acts first, in the eye's space: its scale leaves the
        // eye's position alone.
        m->transform->multiplyThis(getModelTransform(m)->matrix, true);
        // The model has moved, so bounds worked out earlier no longer fit it.
        m->bounds_dirty = true;
    }
}

void BaseObject::updateTransform() {
    // Filled by the first model updated and handed on to the rest, so the body's matrix is built
    // once. It is the shared `cache`, so nothing in between may call transformToArray for another
    // transform.
    rt::Ref<ElementArray> array;
    for (const rt::Dynamic& d : itemsOr(models)) {
        auto* m = d.as<Model>();
        // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
        if (m && !rt::toBool(field(m->info, "linkView"))) array = updateModelTransform(m, array);
    }
    // Mask models follow the body whatever their linkView says.
    for (const rt::Dynamic& d : itemsOr(masks)) {
        auto* mask = d.as<Mask>();
        if (!mask) continue;
        if (mask->mask) array = updateModelTransform(mask->mask.get(), array);
        if (mask->models)
            for (const rt::Dynamic& md : mask->models->items)
                if (auto* m = md.as<Model>()) array = updateModelTransform(m, array);
    }
}

// The choice runs from special to general: the tool's matrix, then the placement in the model's
// info, then the object's. The matrix itself is returned, not a copy, so changing it changes the
// placement.
Mat4* BaseObject::getModelTransform(Model* model) const {
    if (model && model == tool.get() && toolTransform) return toolTransform.get();
    if (model)
        // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
        if (auto* own = field(model->info, "transform").as<Mat4>()) return own;
    return modelTransform.get();
}

rt::Ref<ElementArray> BaseObject::updateModelTransform(Model* model, rt::Ref<ElementArray> array) {
    // A null array means that this is the first model of a round; the array is returned so that
    // the caller can pass it to the next.
    if (!array) array = rt::Ref<ElementArray>(getTransform());
    rt::checkNotNull(model);
    if (!model->transform) model->transform = rt::make<Mat4>();
    quonda::renderer::Mat4base::setMatrix(model->transform->matrix, array);
    // The model's own placement acts first, in the body's space: its scale leaves the
    // body's position alone.
    model->transform->multiplyThis(getModelTransform(model)->matrix, true);
    model->bounds_dirty = true;
    return array;
}

void BaseObject::resetModelTransform() {
    // Drops changes made to the object's placement by taking the definition's again. Without one
    // the matrix is made from null, as in the constructor.
    modelTransform = rt::make<Mat4>(info && info->modelTransform ? info->modelTransform->matrix : nullptr);
    // Models linked to the view may use this placement too, so both updates run.
    updateViewTransform();
    updateTransform();
}

void BaseObject::resetToolTransform() {
    if (!tool) return;
    auto* ref = tool->info.as<ModelInfo>();
    // The same choice as in buildModels: the tool's own placement, else that of the object's
    // definition.
    Mat4* source = ref && ref->transform ? ref->transform.get() : info->modelTransform.get();
    toolTransform = rt::make<Mat4>(source ? source->matrix : nullptr);
    updateToolTransform();
}

void BaseObject::updateToolTransform() {
    // Only the update that covers the tool runs, chosen by whether the tool is linked to the view.
    if (!tool) return;
    // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
    if (rt::toBool(field(tool->info, "linkView")))
        updateViewTransform();
    else
        updateTransform();
}

quonda::renderer::Mat4base* BaseObject::keyframedModelBase() {
    // The definition's matrix, not the object's current one.
    return info ? info->modelTransform.get() : nullptr;
}

quonda::renderer::Mat4base* BaseObject::keyframedToolBase() {
    // A missing tool is an error here, not a quiet null, since null already means that there is no
    // base.
    if (!tool) rt::nullObjectReference();
    // By name: a tool's model reference is data's record or a script's object.
    const rt::Dynamic own = field(tool->info, "transform");
    // Set but not a matrix: there is no base to measure against.
    if (!own.isNull()) return own.as<quonda::renderer::Mat4base>();
    // A tool without a placement of its own is measured against the object's.
    return keyframedModelBase();
}

bool BaseObject::keyframedToolLinked() {
    if (!tool) rt::nullObjectReference();
    // By name: a tool's model reference is data's record or a script's object.
    return rt::toBool(rt::readMember(tool->info, "linkView", true));
}

ElementArray* BaseObject::transformToArray(const Transform* t) {
    rt::checkNotNull(t);
    // A script may have cleared or resized the shared array, so it is made again if missing and
    // brought to 16 entries.
    ElementArray& out = rt::scratch(cache, std::vector<double>(16, 0.0));
    std::vector<double>& a = out.items;
    a.resize(16);
    const Mat3& r = *t->rotation;
    const Vec3& p = *t->position;
    // Column by column: the rotation's columns come first and the position last, so a place of (1,
    // 2, 3) lands in entries 12, 13 and 14.
    const double values[16] = {r.e00, r.e10, r.e20, 0, r.e01, r.e11, r.e21, 0,
                               r.e02, r.e12, r.e22, 0, p.x,   p.y,   p.z,   1};
    std::copy(values, values + 16, a.begin());
    return &out;
}

void BaseObject::dispatchAngles(const char* type, double x, double y, double z) {
    // The event carries tmpVec itself. A listener must read the angles before it calls something
    // that uses tmpVec, such as getRotation.
    rt::scratch(tmpVec).set(x, y, z);
    dispatchEvent(rt::make<quonda::event::ObjectEvent>(rt::String(type), rt::Dynamic(tmpVec)).get());
}

// ---- tint, box and contact queries ----

void BaseObject::setTint(double r, double g, double b, double a) {
    // A NaN differs from everything, itself included.
    // A tint a script cleared is made again and always applied.
    const bool fresh = !tint_;
    quonda::renderer::Color& t = rt::scratch(tint_, 1, 1, 1, 1);
    if (!fresh && r == t.r && g == t.g && b == t.b && a == t.a) return;
    t.set(r, g, b, a);
    updateTint();
}

void BaseObject::updateTint() {
    // Each model gets the object's tint times its own, channel by channel: (1, 0.5, 0.5, 1) times
    // (0.5, 1, 1, 1) gives (0.5, 0.5, 0.5, 1). Its own tint is read from its info because m->tint
    // is where the product goes.
    const quonda::renderer::Color& t = rt::scratch(tint_, 1, 1, 1, 1);
    for (const rt::Dynamic& d : itemsOr(models)) {
        auto* m = d.as<Model>();
        if (!m) continue;
        // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
        auto* own = field(m->info, "tint").as<quonda::renderer::Color>();
        if (!m->tint) m->tint = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
        const double r = own ? own->r : 1, g = own ? own->g : 1, b = own ? own->b : 1, a = own ? own->a : 1;
        m->tint->set(t.r * r, t.g * g, t.b * b, t.a * a);
    }
}

quonda::common::Bounds3D_Float* BaseObject::getAABB() {
    // One box per object, filled again on each call, so a caller that wants to keep the values
    // must copy them.
    if (!aabb_) aabb_ = rt::make<quonda::common::Bounds3D_Float>(0, 0, 0, 0, 0, 0);
    physics::RigidBody& b = *rt::checkNotNull(body.get());
    if (b.getNumShapes() == 0) {
        // Nothing to measure: a point box where the body is, not the last object's box.
        rt::Ref<Vec3> p = b.getPosition();
        aabb_->min_x = aabb_->max_x = p->x;
        aabb_->min_y = aabb_->max_y = p->y;
        aabb_->min_z = aabb_->max_z = p->z;
        return aabb_.get();
    }
    auto box = rt::make<physics::Aabb>();
    for (int32_t i = 0; i < b.getNumShapes(); ++i) {
        b.getShape(i)->getAabb(box.get());
        // The first shape sets the box and the others widen it; starting from zeros would stretch
        // the box to the world's origin.
        if (i == 0) {
            aabb_->min_x = box->minX, aabb_->min_y = box->minY, aabb_->min_z = box->minZ;
            aabb_->max_x = box->maxX, aabb_->max_y = box->maxY, aabb_->max_z = box->maxZ;
            continue;
        }
        aabb_->min_x = std::min(aabb_->min_x, box->minX);
        aabb_->min_y = std::min(aabb_->min_y, box->minY);
        aabb_->min_z = std::min(aabb_->min_z, box->minZ);
        aabb_->max_x = std::max(aabb_->max_x, box->maxX);
        aabb_->max_y = std::max(aabb_->max_y, box->maxY);
        aabb_->max_z = std::max(aabb_->max_z, box->maxZ);
    }
    return aabb_.get();
}

rt::Ref<rt::ArrayObj> BaseObject::getContacts(rt::Ref<rt::ArrayObj> list) {
    // A list passed in is added to, not emptied, so one list can gather the contacts of several
    // objects.
    if (!list) list = rt::make<rt::ArrayObj>();
    rt::Ref<rt::ArrayObj> links = rt::checkNotNull(body.get())->getContactLinks();
    for (const rt::Dynamic& d : links->items) {
        auto* link = d.as<physics::ContactLink>();
        // A link alone does not mean touching, so the contact is asked; links without a contact or
        // another body are skipped.
        if (!link || !link->contact || !link->contact->isTouching() || !link->other) continue;
        const rt::Dynamic owner = link->other->userData;
        // Bodies whose userData is no BaseObject are left out.
        if (!owner.as<BaseObject>()) continue;
        // Two bodies can share several contacts, one for each pair of shapes, so an owner already
        // listed is not added again.
        const bool listed = std::any_of(list->items.begin(), list->items.end(),
                                        [&](const rt::Dynamic& v) { return v.asObject() == owner.asObject(); });
        if (!listed) list->items.push_back(owner);
    }
    return list;
}

double BaseObject::gravityOf(const Area* a) {
    // Without an area there is no pull. Otherwise the value is signed along z, and getGroundNormal
    // relies on that sign.
    if (!a) return 0;
    if (a->info) return a->info->gravity;
    // An area made without a definition pulls as its world does.
    return a->world ? a->world->getGravity()->z : 0;
}

namespace {

double signOf(double v) {
    // NaN fails both comparisons and gives 0.
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

}  // namespace

bool BaseObject::_onGround(physics::RigidBody* body, double gravity) {
    if (!body) return false;
    // tmpVec keeps the last normal tried, taken from this body toward what it touches.
    Vec3& normal = rt::scratch(tmpVec);
    return BodyContacts::restsOn(*body, gravity, [&](double x, double y, double z) { normal.set(x, y, z); });
}

bool BaseObject::onGround() const {
    // Outside an area there is no gravity to rest against, so the answer is no.
    if (!area) return false;
    return _onGround(body.get(), gravityOf(area.get()));
}

Vec3* BaseObject::getGroundNormal() const {
    if (!area || !body) return nullptr;
    // Only the sign matters: it tells floors from ceilings whichever way gravity pulls.
    const double g = signOf(gravityOf(area.get()));
    double sx = 0, sy = 0, sz = 0;
    // The callback answers false so that the walk goes on and the suitable normals are summed.
    BodyContacts::anyNormal(*body, [&](double x, double y, double z) {
        x = -x, y = -y, z = -z;  // toward this body
        // Near-vertical walls (z within 0.05 of 0) do not count, nor do normals pointing along
        // gravity. With gravity -10 a floor's normal (0, 0, 1) is taken and a ceiling's (0, 0, -1)
        // is not.
        if (std::abs(z) > 0.05 && signOf(z) != g) sx += x, sy += y, sz += z;
        return false;
    });
    const double len = std::sqrt(sx * sx + sy * sy + sz * sz);
    // No ground contact, normals that cancel each other or a NaN leave no direction, so the answer
    // is null. Two slopes with (0.6, 0, 0.8) and (-0.6, 0, 0.8) sum to (0, 0, 1.6) and give (0, 0,
    // 1).
    if (!(len >= 0.01)) return nullptr;
    Vec3& v = rt::scratch(tmpVec);
    v.set(sx / len, sy / len, sz / len);
    return &v;
}

bool BaseObject::shouldBlock(const rt::Ref<BaseObject>& other) const {
    if (other.get() == this) return false;
    if (!other || !other->info || !info) return false;
    // Bit sets: the other's `block` is tested against this one's `self`, so the answer can differ
    // when the two are swapped. A block of 6 and a self of 4 share bit 4 and block.
    return (other->info->block & info->self) != 0;
}

bool BaseObject::notItemSpawner(const rt::Ref<ItemParticle>& particle) const {
    // False only for a particle whose body is set to ignore this object's body; a missing particle
    // or body gives true.
    return !(particle && particle->body && body && particle->body->getIgnoreCollide() == body.get());
}

// ---- input, contact and item hooks ----

bool BaseObject::addItem(const rt::Dynamic& item) {
    // Without an inventory nothing can be taken in, so the item is refused.
    if (inventory.isNull()) return false;
    // By name: the inventory field may hold a script's own object with its own _addItem.
    return rt::toBool(quonda::common::callByName(inventory, "_addItem", {item}));
}

// The hooks from here to endWorldContact are the defaults: items are not collected, and input and
// contacts have no effect.
bool BaseObject::collectItem(const rt::Dynamic&) {
    return false;
}
void BaseObject::onWithdrawItems() {}
void BaseObject::onPress(const rt::Dynamic&, const rt::Ref<BaseObject>&) {}
void BaseObject::onAltPress(const rt::Dynamic&, const rt::Ref<BaseObject>&) {}
void BaseObject::onRelease(const rt::Dynamic&, const rt::Ref<BaseObject>&, bool) {}
void BaseObject::onAltRelease(const rt::Dynamic&, const rt::Ref<BaseObject>&, bool) {}
void BaseObject::onHold(const rt::Dynamic&, const rt::Ref<BaseObject>&, double) {}
void BaseObject::onAltHold(const rt::Dynamic&, const rt::Ref<BaseObject>&, double) {}
void BaseObject::onOver(const rt::Dynamic&, const rt::Ref<BaseObject>&) {}
void BaseObject::onOut(const rt::Dynamic&, const rt::Ref<BaseObject>&) {}
void BaseObject::beginContact(BaseObject*, physics::Shape*, physics::Shape*) {}
void BaseObject::endContact(BaseObject*, physics::Shape*, physics::Shape*) {}
void BaseObject::beginItemContact(ItemParticle*, physics::Shape*) {}
void BaseObject::endItemContact(ItemParticle*, physics::Shape*) {}
void BaseObject::beginWorldContact(physics::Shape*) {}
void BaseObject::endWorldContact(physics::Shape*) {}

bool BaseObject::isPlayer() {
    if (!info) return false;
    // By name: a definition's params are an anonymous object that scripts fill.
    const rt::Dynamic f = field(info->params, "isPlayer");
    // A missing value, or a plain one such as true, does not make a player: the param must be a
    // function, called with this object.
    if (!rt::isFunctionValue(f)) return false;
    return rt::toBool(
        rt::callFunction(rt::Dynamic(), f, std::vector<rt::Dynamic>{rt::Dynamic(rt::Ref<BaseObject>(this))}));
}

bool BaseObject::dropItem(const rt::Dynamic& item, double speed) {
    // The area drops item stacks only: anything else a script hands in is not thrown.
    const auto* stack = item.as<Item>();
    if (!stack || !stack->info_ || !area) return false;
    AreaItems* items = area->items.get();
    if (!items) return false;
    // dir is the scratch point_, which is changed below and handed on as the direction.
    Point& dir = *getViewDir();
    double d[3] = {dir.x, dir.y, dir.z};
    // Spreads the throw: for a random number from 0 to 1 each axis shifts by -0.1 to 0.1.
    for (double& c : d) c += 0.2 * quonda::common::Utils::generalRandom() - 0.1;
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Brought back to length 1, so the spread changes the direction but not the speed. A zero
    // vector keeps the unspread direction.
    if (len > 0) dir.set(d[0] / len, d[1] / len, d[2] / len, 1);
    rt::Ref<Vec3> p = body->getPosition();
    items->dropItem(item, rt::Dynamic(area), rt::Dynamic(rt::Ref<BaseObject>(this)), p->x, p->y, p->z,
                    rt::Dynamic(rt::Ref<Point>(&dir)), speed);
    // True says that the item was handed to the area. It is not taken out of this object's
    // inventory here.
    return true;
}

rt::Dynamic BaseObject::placeItem(const rt::Dynamic& item, double x, double y, double tx, double ty,
                                  const rt::Dynamic& z) {
    // Without a height the bottom of the object's box is used; in both cases the item starts 0.75
    // above it.
    const double from = z.isNull() ? getAABB()->min_z : rt::toNumber(z);
    AreaItems* items = area ? area->items.get() : nullptr;
    if (!items) return rt::Dynamic();
    // Level, from the start toward the target: from (1, 1) to (4, 5) it is (3, 4, 0), not brought
    // to length 1 here.
    auto direction = rt::make<Point>(tx - x, ty - y, 0, 1);
    return items->dropItem(item, rt::Dynamic(area), rt::Dynamic(rt::Ref<BaseObject>(this)), x, y, from + 0.75,
                           rt::Dynamic(direction), 0.08);
}

namespace {

// Item stacks keep their count and definition behind accessors: read them through those.
// By name: a stack may be a script's own; count and info are properties.
rt::Dynamic stackField(const rt::Dynamic& o, const char* name) {
    return rt::readMember(o, name, true);
}

}  // namespace

rt::Dynamic BaseObject::sendDownPath(const rt::Dynamic& slot, const rt::Dynamic& model, int32_t count,
                                     const rt::Dynamic& path) {
    // By name: the model stack may be a script's own, with its own clone.
    const rt::Dynamic copy = rt::callMethod(model, "clone", rt::Args());
    // The count is set on the clone, so the stack passed as the model keeps its own.
    quonda::common::callByName(copy, "set_count", {rt::Dynamic(count)});
    // The slot gives up what is sent: 10 less 3 leaves 7. The caller must have held count to what
    // the slot has.
    quonda::common::callByName(slot, "set_count",
                               {rt::Dynamic(rt::wrapSub(rt::toInt(stackField(slot, "count")), count))});
    const rt::Dynamic parent = field(path, "parent");
    // The item starts at this object and heads for the parent's place plus 0.5 on x and y: a
    // parent at (4, 7) gives (4.5, 7.5). The parent's z is the height.
    const rt::Dynamic made =
        placeItem(copy, getX(), getY(), rt::toNumber(field(parent, "x")) + 0.5, rt::toNumber(field(parent, "y")) + 0.5,
                  rt::Dynamic(rt::toNumber(field(parent, "z"))));
    // The dropped item carries the path it was sent along; null means that nothing was placed.
    if (!made.isNull()) rt::writeMember(made, "path", path, false);
    return made;
}

namespace {

// A copy of the inventory's slot items, row by row: sending items changes the slots.
std::vector<rt::Dynamic> slotItems(const rt::Dynamic& inventory) {
    std::vector<rt::Dynamic> out;
    // By name: an inventory and its stacks may be a script's own objects; count and info are properties.
    if (auto* list = stackField(inventory, "items").as<rt::ArrayBase>())
        for (int32_t i = 0; i < list->length(); ++i) out.push_back(list->get(i));
    return out;
}

}  // namespace

// Fills the request slot by slot and lowers its count on the way: a request for 5 with matching
// slots of 3 and 4 sends 3, then 2, and ends at 0. What the slots can not supply stays in the
// request's count.
void BaseObject::withdrawItem(const rt::Dynamic& request, const rt::Dynamic& path) {
    if (!area || inventory.isNull() || request.isNull()) return;
    bool sent = false;
    for (const rt::Dynamic& slot : slotItems(inventory)) {
        // By name: an inventory and its stacks may be a script's own objects; count and info are properties.
        if (rt::toInt(stackField(request, "count")) <= 0) break;
        // Definitions are compared by identity, so the slot must hold the very item that the
        // request names.
        if (slot.isNull() || stackField(slot, "info").isNull() ||
            stackField(slot, "info").asObject() != stackField(request, "info").asObject())
            continue;
        auto* wanted = stackField(request, "storage").as<quonda::common::Storage>();
        // Equal definitions are not enough: stacks whose stored data differ are different goods.
        if (!wanted || !wanted->is(stackField(slot, "storage").as<quonda::common::Storage>())) continue;
        const int32_t n = std::min(rt::toInt(stackField(request, "count")), rt::toInt(stackField(slot, "count")));
        if (n <= 0) continue;
        quonda::common::callByName(request, "set_count", {rt::Dynamic(rt::toInt(stackField(request, "count")) - n)});
        // The call stands before the `||`, so it is made even when an earlier slot has already
        // sent something.
        sent = !sendDownPath(slot, request, n, path).isNull() || sent;
    }
    // Called once after the loop, and only if at least one stack was placed.
    if (sent) onWithdrawItems();
}

void BaseObject::withdrawItemFunc(const rt::Dynamic& f, const rt::Dynamic& path) {
    if (!area || inventory.isNull()) return;
    bool sent = false;
    for (const rt::Dynamic& slot : slotItems(inventory)) {
        // By name: an inventory and its stacks may be a script's own objects; count and info are properties.
        if (slot.isNull() || stackField(slot, "info").isNull()) continue;
        // The function is asked slot by slot how many to send; null or less than 1 skips the slot.
        const rt::Dynamic wanted = rt::callFunction(rt::Dynamic(), f, std::vector<rt::Dynamic>{slot});
        const int32_t n = wanted.isNull() ? 0 : rt::toInt(wanted);
        if (n < 1) continue;
        // Held to what is there: 10 wanted from a slot of 4 sends 4.
        const int32_t m = std::min(n, rt::toInt(stackField(slot, "count")));
        sent = !sendDownPath(slot, slot, m, path).isNull() || sent;
    }
    if (sent) onWithdrawItems();
}

bool BaseObject::getSelection(const rt::Dynamic& selection, const rt::Ref<rt::StringMap>& vars,
                              const rt::Dynamic& locals) {
    // `selection` and `this` are set before the expression runs, since it may use them. `vars` is
    // required even when the definition has no expression.
    rt::checkNotNull(vars.get())->set("selection", selection);
    if (auto* l = locals.as<script::Locals>()) ScriptScope::setLocal(l, "this", rt::Dynamic(rt::Ref<BaseObject>(this)));
    if (!info || info->getSelection_.isNull()) return false;
    const rt::Dynamic r = quonda::eventscript::EventHandler::interpretValue(info->getSelection_, vars, locals);
    // Compared with true, not converted to a truth value.
    return rt::dynamicEquals(r, rt::Dynamic(true));
}

// ---- power ----

bool BaseObject::hasPower() const {
    // Answered by the group the object belongs to; its own stored charge plays no part.
    if (power_group.isNull()) return false;
    // By name: the power group field may hold a script's own object.
    return rt::toBool(field(power_group, "hasPower"));
}

double BaseObject::set_power_gen(double v) {
    // Listeners hear of real changes only. Written as a negated equality, so a NaN counts as a
    // change each time.
    if (!(v == power_gen)) {
        power_gen = v;
        updatePowerUse();
    }
    return v;
}

double BaseObject::set_power_use(double v) {
    if (!(v == power_use)) {
        power_use = v;
        updatePowerUse();
    }
    return v;
}

void BaseObject::updatePowerUse() {
    dispatchEvent(rt::make<quonda::event::Event>(rt::String(UPDATE_POWER)).get());
}

void BaseObject::updatePower() {
    // The event carries no state of its own; hasPower gives that.
    dispatchEvent(rt::make<quonda::event::Event>(rt::String(HAS_POWER)).get());
}

int32_t BaseObject::getPower() const {
    // Whole units only: the fraction that charge has built up is kept in power_partial. A value
    // cleared by a script reads as 0.
    const rt::Dynamic v = power ? power->get() : rt::Dynamic();
    return v.isNull() ? 0 : rt::toInt(v);
}

int32_t BaseObject::getMaxPower() const {
    const rt::Dynamic v = max_power ? max_power->get() : rt::Dynamic();
    return v.isNull() ? 0 : rt::toInt(v);
}

void BaseObject::setPower(int32_t v) {
    const int32_t cap = getMaxPower();
    // Held between 0 and the capacity: with a capacity of 10, 12 becomes 10 and -3 becomes 0.
    rt::checkNotNull(power.get())->set(rt::Dynamic(v < 1 ? 0 : (v > cap ? cap : v)));
}

void BaseObject::addPower(int32_t v) {
    setPower(rt::wrapAdd(getPower(), v));
}

void BaseObject::restorePower(double fraction) {
    // Rounded half up: 0.5 of a capacity of 25 is 12.5 and gives 13.
    const int32_t target = rt::doubleToInt(std::floor(fraction * getMaxPower() + 0.5));
    // Taken in 64 bits so that the difference can not overflow. Only a positive one is added, so
    // restoring never lowers the charge.
    const int64_t d = int64_t(target) - getPower();
    if (d >= 1) addPower(int32_t(d));
}

double BaseObject::charge(double amount) {
    const int32_t cap = getMaxPower();
    // A NaN from a script would store a charge of NaN: nothing is absorbed.
    if (cap == 0 || std::isnan(amount)) return amount;
    if (amount == 0) return 0;
    const double current = power_partial + getPower();
    const double total = amount + current;
    const double next = total <= 0 ? 0.0 : (total > cap ? double(cap) : total);
    // Already full, or already empty when drawing: the whole amount goes back and the stored value
    // is not written.
    if (next == current) return amount;
    // The charge is kept in two parts, a whole number in `power` and the rest in power_partial:
    // 7.25 becomes 7 and 0.25.
    const double whole = std::floor(next);
    rt::checkNotNull(power.get())->set(rt::Dynamic(rt::doubleToInt(whole)));
    power_partial = next - whole;
    const double rest = amount - (next - current);
    // Rounding can leave a tiny remainder, which would look like power left over; below 0.0001 it
    // counts as none.
    return std::abs(rest) < 0.0001 ? 0.0 : rest;
}

// ---- save records ----

void BaseObject::prepareWrite() {}

// The order is fixed by read: place and rotation, the eye if the definition saves it, power, then
// inventory. A change here needs the same change there.
void BaseObject::write(BytesOutput* out) {
    // saveTransform, when set, is saved in place of where the body is now.
    const Transform& t = saveTransform ? *saveTransform : bodyTransform(*rt::checkNotNull(body.get()));
    writeTransform(out, t);
    if (info && info->saveEye) writeTransform(out, eyeOf(*this));
    // Out-of-range values are clamped: one odd value must not fail the whole save.
    out->writeUInt16(clampUInt16(power ? power->get() : rt::Dynamic()));
    // 0xFF stands where a slot's column would and ends the list, so the record can be read whether
    // or not the object has an inventory by then.
    if (inventory.isNull())
        out->writeByte(0xFF);
    else
        // By name: the inventory field may hold a script's own object with write and read.
        quonda::common::callByName(inventory, "write", {rt::Dynamic(rt::Ref<BytesOutput>(out))});
}

void BaseObject::read(BytesInput* in, int32_t) {
    // The declarators run from left to right, so the three floats are taken in the order they were
    // written.
    const double x = readFinite(in), y = readFinite(in), z = readFinite(in);
    auto rotation = rt::make<Mat3>();
    RecordQuaternion::read(in, *rotation);
    rt::checkNotNull(body.get())->setRotation(rotation);
    if (info && info->saveEye) {
        const double ex = readFinite(in), ey = readFinite(in), ez = readFinite(in);
        Transform& eye = eyeOf(*this);
        eye.position->set(ex, ey, ez);
        RecordQuaternion::read(in, *eye.rotation);
    }
    // After the rotation and the eye, because setPosition rewrites the model matrices from all
    // three.
    setPosition(x, y, z);
    power->set(rt::Dynamic(in->readUInt16()));
    if (inventory.isNull())
        skipInventory(in);
    else
        // By name: the inventory field may hold a script's own object with write and read.
        quonda::common::callByName(inventory, "read", {rt::Dynamic(rt::Ref<BytesInput>(in))});
}

bool BaseObject::canSave() {
    // A record starts with the definition's id and type, so an object without a definition can not
    // be saved.
    if (!info) return false;
    quonda::eventscript::IXml* xml = info->xml.get();
    // Saving is the default: only the exact text "false" turns it off.
    return !(xml && xml->get(rt::String("save")) == rt::String("false"));
}

void BaseObject::save(const rt::Ref<BaseObject>& obj, BytesOutput* out) {
    BaseObject& o = *rt::checkNotNull(obj.get());
    rt::checkNotNull(out);
    // Called before the first byte is written, so that the object can bring its state up to date.
    o.prepareWrite();
    BaseObjectInfo& def = *rt::checkNotNull(o.info.get());
    // The body first, so that an object too big for its length field leaves no bytes.
    auto body = rt::make<BytesOutput>();
    o.write(body.get());
    const std::vector<uint8_t>& bytes = body->getBytes();
    // The length goes into 16 bits, so 65535 bytes is the most that a record can hold.
    if (bytes.size() > 0xFFFF) {
        say("WARNING: Object too large to save: " + std::string(def.type.str()) + " " + std::string(def.id.str()) +
                " (" + std::to_string(bytes.size()) + " bytes)",
            __LINE__);
        return;
    }
    // load reads the same four parts: id, type, length, bytes.
    UTFUtils::writeUTF(out, def.id);
    UTFUtils::writeUTF(out, def.type);
    out->writeUInt16(int32_t(bytes.size()));
    out->writeBytes(bytes);
}

bool BaseObject::load(const rt::Ref<GameState>& state, BytesInput* in, int32_t version, const rt::Dynamic& add) {
    rt::checkNotNull(in);
    const rt::String id = UTFUtils::readUTF(in);
    // A null id marks the end of the list, and only then is the answer false. A record that was
    // skipped or failed gives true, so the caller goes on to the next one.
    if (id.isNull()) return false;
    const rt::String type = UTFUtils::readUTF(in);
    rt::Ref<BaseInfo> def = type.isNull() ? nullptr : BaseInfo::get(type, id);
    if (!def && type.isNull() && !id.empty()) {
        // The lookup was not made: report it as the registry would.
        say("No " + std::string(type.str()) + " found: " + std::string(id.str()), __LINE__);
        GameFlags::error = true;
    }
    // The whole record is taken from the input before the object is made, so one that reads too
    // little or fails leaves the input at the start of the next record.
    const int32_t length = in->readUInt16();
    const std::string_view view = in->readView(size_t(length));
    // Copied, because the object reads from an input of its own that takes over these bytes.
    std::vector<uint8_t> bytes(view.begin(), view.end());
    try {
        // The record of an unknown definition has already been read past, so only that object is
        // lost.
        if (!def) return true;
        auto* objectDef = dynamic_cast<BaseObjectInfo*>(def.get());
        if (!objectDef) rt::invalidCast();
        const rt::Dynamic made = objectDef->create(rt::Dynamic(state), false);
        auto* obj = made.as<BaseObject>();
        if (!obj) return true;
        auto input = rt::make<BytesInput>(std::move(bytes));
        // Read, then init, then add: the object is handed over only once it is fully restored.
        obj->read(input.get(), version);
        obj->init();
        rt::callFunction(rt::Dynamic(), add, std::vector<rt::Dynamic>{made});
    } catch (...) {
        // One broken object does not end the load: the failure is flagged and traced, and the rest
        // can go on.
        GameFlags::error = true;
        quonda::common::Utils::printExceptionTrace(rt::Dynamic(rt::String(
            "Failed to load object: " + std::string(id.str()) + ", " + rt::toText(rt::currentErrorValue()).str())));
    }
    return true;
}

void BaseObject::writeNull(BytesOutput* out) {
    // Stands where the next record's id would start and is what load takes as a null id, ending
    // the list.
    rt::checkNotNull(out)->writeUInt16(0xFFFF);
}

// ---- info display, projectiles and attachments ----

int32_t BaseObject::addInfo(const rt::Dynamic& container, int32_t width, int32_t x, int32_t y) {
    // 0 means that nothing was added, here and in the early return below.
    if (!info || !info->xml) return 0;
    const rt::Dynamic paths = info->xml->elementPathsNamed(rt::String("info"));
    rt::Dynamic first;
    // The answer may be an array or something to iterate; in both cases only the first "info"
    // element is used.
    if (auto* list = paths.as<rt::ArrayBase>()) {
        if (list->length() > 0) first = list->get(0);
    } else {
        first = rt::NativeIterator::first(paths);
    }
    auto* element = first.as<quonda::eventscript::IXml>();
    if (!element) return 0;
    return quonda::adv::AdvApp::xmlInfo(rt::Ref<quonda::eventscript::IXml>(element),
                                        rt::Dynamic(rt::Ref<BaseObject>(this)), container, width, x, y);
}

void BaseObject::onProjectileHit(const rt::Dynamic& projectile, const rt::Dynamic& list) {
    // Without a definition the element passed on is null; onProjectileRemove does the same.
    ProjectileEvent::queue(rt::String("onProjectileHit"), info ? info->xml : nullptr, projectile, list, true);
}

void BaseObject::onProjectileRemove(const rt::Dynamic& projectile, const rt::Dynamic& list) {
    ProjectileEvent::queue(rt::String("onProjectileRemove"), info ? info->xml : nullptr, projectile, list, false);
}

rt::Ref<physics::RevoluteJointConfig> BaseObject::attachConfig(const rt::Ref<BaseObject>& other) {
    // A joint belongs to one physics world, so the two objects must share an area.
    if (!area || !other || other->area != area) {
        say("Objects must be in same area to attach", __LINE__);
        return nullptr;
    }
    // A joint of a body with itself has nothing to hold together.
    if (other.get() == this) {
        say("An object can not be attached to itself", __LINE__);
        return nullptr;
    }
    physics::RigidBody& b1 = *rt::checkNotNull(body.get());
    physics::RigidBody& b2 = *rt::checkNotNull(other->body.get());
    auto config = rt::make<physics::RevoluteJointConfig>();
    config->rigidBody1 = body;
    config->rigidBody2 = other->body;
    Point& anchor = rt::scratch(point_);
    // The joint sits at this body's position, expressed in the other's space: with this one at
    // (12, 0, 0) and the other unturned at (10, 0, 0), localAnchor2 is (2, 0, 0).
    getWorldPosition(&anchor);
    other->transformPoint(&anchor);
    config->localAnchor2->set(anchor.x, anchor.y, anchor.z);
    // Equal limits leave the hinge no room to turn, so the two bodies hold together rigidly.
    config->limitMotor->lowerLimit = 0;
    config->limitMotor->upperLimit = 0;
    // The axis is carried from this body's space to the world by r1, then into the other's space
    // by the transpose of r2, which is the inverse for a rotation. Both local axes then name the
    // same world direction, so the joint starts without strain.
    const Vec3& a = *config->localAxis1;
    rt::Ref<Mat3> r1 = b1.getRotation(), r2 = b2.getRotation();
    const double wx = r1->e00 * a.x + r1->e01 * a.y + r1->e02 * a.z;
    const double wy = r1->e10 * a.x + r1->e11 * a.y + r1->e12 * a.z;
    const double wz = r1->e20 * a.x + r1->e21 * a.y + r1->e22 * a.z;
    config->localAxis2->set(r2->e00 * wx + r2->e10 * wy + r2->e20 * wz, r2->e01 * wx + r2->e11 * wy + r2->e21 * wz,
                            r2->e02 * wx + r2->e12 * wy + r2->e22 * wz);
    return config;
}

rt::Ref<physics::Joint> BaseObject::attach(const rt::Ref<BaseObject>& other) {
    rt::Ref<physics::RevoluteJointConfig> config = attachConfig(other);
    if (!config) return nullptr;
    auto joint = rt::make<physics::RevoluteJoint>(config);
    // The joint takes effect in the area's world. The caller keeps the returned reference, which
    // detach needs.
    rt::checkNotNull(area->world.get())->addJoint(joint);
    return joint;
}

void BaseObject::detach(const rt::Ref<physics::Joint>& joint) {
    // Works through the current area's world, so it has to be called before the object leaves that
    // area; without one it does nothing.
    if (joint && area && area->world) area->world->removeJoint(joint.get());
}

void BaseObject::traverse(rt::Tracer& t) {
    quonda::event::EventDispatcher::traverse(t);
}

void BaseObject::reflect(rt::ClassBuilder<BaseObject>& c) {
    using B = BaseObject;
    // Scripts work by these names, and the values in braces stand in for arguments they leave out:
    // setRotation with three angles notifies. Assigning `visible`, `power_gen` or `power_use` by
    // name runs the setter, so lists and events keep in step.
    c.name("world.BaseObject")
        .parent<quonda::event::EventDispatcher>()
        .ctor<rt::Ref<BaseObjectInfo>, rt::Ref<GameState>>()
        .field("area", &B::area)
        .field("info", &B::info)
        .field("masks", &B::masks)
        .field("models", &B::models)
        .field("tool", &B::tool)
        .field("inventory", &B::inventory)
        .field("modelTransform", &B::modelTransform)
        .field("toolTransform", &B::toolTransform)
        .field("power_group", &B::power_group)
        .field("body", &B::body)
        .property("power_gen", &B::power_gen, nullptr, &B::set_power_gen)
        .property("power_use", &B::power_use, nullptr, &B::set_power_use)
        .field("power", &B::power)
        .field("max_power", &B::max_power)
        .field("ground", &B::ground)
        .property("visible", &B::visible, nullptr, &B::set_visible)
        .field("__eye", &B::eye_)
        .field("state", &B::state)
        .method("init", &B::init)
        .method("inArea", &B::inArea)
        .method("addedToArea", &B::addedToArea)
        .method("addToArea", &B::addToArea)
        .method("removedFromArea", &B::removedFromArea)
        .method("__setVisible", &B::setVisible)
        .method("__setInvisible", &B::setInvisible)
        .method("set_visible", &B::set_visible)
        .method("removeFromArea", &B::removeFromArea)
        .method("remove", &B::remove)
        .method("getFacing", &B::getFacing)
        .method("getX", &B::getX)
        .method("getY", &B::getY)
        .method("getZ", &B::getZ)
        .method("getPosition", &B::getPosition)
        .method("getWorldPosition", &B::getWorldPosition)
        .method("setPosition", &B::setPosition)
        .method("getTransformCopy", &B::getTransformCopy)
        .method("setTransform", &B::setTransform, {true})
        .method("getRotation", &B::getRotation)
        .method("setRotation", &B::setRotation, {true})
        .method("getEyePosition", &B::getEyePosition)
        .method("setEyePosition", &B::setEyePosition)
        .method("setEyeRotation", &B::setEyeRotation, {true, true})
        .method("setEyeTransform", &B::setEyeTransform, {true, true})
        .method("getEyeRotation", &B::getEyeRotation)
        .method("updateViewTransform", &B::updateViewTransform)
        .method("updateView", &B::updateView)
        .field("__aabb", &B::aabb_)
        .method("getAABB", &B::getAABB)
        .method("notItemSpawner", &B::notItemSpawner)
        .method("getModelTransform", &B::getModelTransform)
        .method("updateModelTransform", &B::updateModelTransform)
        .method("updateTransform", &B::updateTransform)
        .method("getTransform", &B::getTransform)
        .method("getEyeTransform", &B::getEyeTransform)
        .method("getViewDir", &B::getViewDir)
        .method("eyeToObject", &B::eyeToObject)
        .method("copyTransform", &B::copyTransform)
        .method("transformPoint", &B::transformPoint)
        .method("transformPointEye", &B::transformPointEye)
        .method("invTransformPoint", &B::invTransformPoint)
        .method("invTransformPointEye", &B::invTransformPointEye)
        .method("lookTo", &B::lookTo)
        .method("facePoint", &B::facePoint)
        .method("getLookTo", &B::getLookTo)
        .method("distanceSq", &B::distanceSq)
        .field("__tint", &B::tint_)
        .method("setTint", &B::setTint)
        .method("__updateTint", &B::updateTint)
        .method("getContacts", &B::getContacts, {rt::Dynamic()})
        .method("onGround", &B::onGround)
        .method("getGroundNormal", &B::getGroundNormal)
        .method("shouldBlock", &B::shouldBlock)
        .method("notSelf", &B::notSelf)
        .method("resetModelTransform", &B::resetModelTransform)
        .method("resetToolTransform", &B::resetToolTransform)
        .method("updateToolTransform", &B::updateToolTransform)
        .method("addItem", &B::addItem)
        .method("collectItem", &B::collectItem)
        .method("onWithdrawItems", &B::onWithdrawItems)
        .method("onPress", &B::onPress)
        .method("onAltPress", &B::onAltPress)
        .method("onRelease", &B::onRelease)
        .method("onAltRelease", &B::onAltRelease)
        .method("onHold", &B::onHold)
        .method("onAltHold", &B::onAltHold)
        .method("onOver", &B::onOver)
        .method("onOut", &B::onOut)
        .method("beginContact", &B::beginContact)
        .method("endContact", &B::endContact)
        .method("beginItemContact", &B::beginItemContact)
        .method("endItemContact", &B::endItemContact)
        .method("beginWorldContact", &B::beginWorldContact)
        .method("endWorldContact", &B::endWorldContact)
        .method("dropItem", &B::dropItem)
        .method("placeItem", &B::placeItem, {rt::Dynamic()})
        .method("withdrawItem", &B::withdrawItem)
        .method("withdrawItemFunc", &B::withdrawItemFunc)
        .method("isPlayer", &B::isPlayer)
        .method("hasPower", &B::hasPower)
        .method("set_power_gen", &B::set_power_gen)
        .method("set_power_use", &B::set_power_use)
        .method("updatePowerUse", &B::updatePowerUse)
        .method("updatePower", &B::updatePower)
        .field("power_partial", &B::power_partial)
        .method("getPower", &B::getPower)
        .method("getMaxPower", &B::getMaxPower)
        .method("restorePower", &B::restorePower, {1.0})
        .method("addPower", &B::addPower)
        .method("setPower", &B::setPower)
        .method("charge", &B::charge)
        .method("getSelection", &B::getSelection)
        .field("saveTransform", &B::saveTransform)
        .method("prepareWrite", &B::prepareWrite)
        .method("write", &B::write)
        .method("read", &B::read)
        .method("canSave", &B::canSave)
        .method("addInfo", &B::addInfo)
        .method("onProjectileHit", &B::onProjectileHit)
        .method("onProjectileRemove", &B::onProjectileRemove)
        .method("attachConfig", &B::attachConfig)
        .method("attach", &B::attach)
        .method("detach", &B::detach)
        .staticMethod("load", &B::load)
        .staticMethod("save", &B::save)
        .staticMethod("writeNull", &B::writeNull)
        .staticMethod("_onGround", &B::_onGround)
        .staticMethod("transformToArray", &B::transformToArray)
        .staticField("tmpVec", &B::tmpVec)
        .staticField("__cache", &B::cache)
        .staticField("__point", &B::point_)
        .staticField("__transform", &B::transform_)
        .constant("HAS_POWER", rt::Dynamic(rt::String(HAS_POWER)))
        .constant("ROTATE", rt::Dynamic(rt::String(ROTATE)))
        .constant("EYE_ROTATE", rt::Dynamic(rt::String(EYE_ROTATE)))
        .constant("ADDED", rt::Dynamic(rt::String(ADDED)))
        .constant("REMOVED", rt::Dynamic(rt::String(REMOVED)))
        .constant("UPDATE_POWER", rt::Dynamic(rt::String(UPDATE_POWER)));
}

}  // namespace world
