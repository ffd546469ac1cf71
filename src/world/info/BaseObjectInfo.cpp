/*
 * Turns an object's data element into a definition with its models, masks, collision shapes,
 * bounding box, body settings, ground bounds and model matrix. The order inside init matters: self
 * and block are the defaults for the shapes, the shapes grow the box, and the ground bounds and
 * model matrix then read that box. Scripts run in the middle of this and may replace fields, so
 * the work goes through local references. The box and rotation helpers use shared static scratch
 * objects, so their contents must be used before the next call.
 */
#include "world/info/BaseObjectInfo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "physics/Aabb.h"
#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/SphereGeometry.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ArrayBase.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/items/Action.h"
#include "world/objects/BaseObject.h"
#include "world/lights/MaskInfo.h"
#include "world/info/ModelInfo.h"
#include "world/objects/ObjectContactCallback.h"
#include "world/info/ScriptScope.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::common::Bounds3D_Float;
using quonda::eventscript::EventHandler;
using quonda::renderer::Point;

rt::Ref<physics::Transform>& BaseObjectInfo::transform =
    *new rt::Ref<physics::Transform>(rt::make<physics::Transform>());
// Starts as null and is fetched through rt::scratch when a shape has to be oriented.
rt::Ref<quonda::renderer::Basis>& BaseObjectInfo::basis = *new rt::Ref<quonda::renderer::Basis>();
rt::Ref<physics::ContactCallback>& BaseObjectInfo::CALLBACK = *new rt::Ref<physics::ContactCallback>();

namespace {

constexpr double kEmptyBoxMin = 100000;

// The kit's box computed for shape boxes (one for the whole run, main thread only).
physics::Aabb& shapeScratchBox() {
    static rt::Ref<physics::Aabb>& box = *new rt::Ref<physics::Aabb>(rt::make<physics::Aabb>());
    return *box;
}

// The box starts inside out, with each minimum at 100000 and each maximum at -100000, so the first
// shape replaces both. A shape from -0.5 to 0.5 leaves exactly those bounds. With no shapes the
// minimum stays above the maximum.
rt::Ref<Bounds3D_Float> emptyBox() {
    auto box = rt::make<Bounds3D_Float>();
    box->min_x = box->min_y = box->min_z = kEmptyBoxMin;
    box->max_x = box->max_y = box->max_z = -kEmptyBoxMin;
    return box;
}

// The shape's box under its own position and rotation, into the scratch box.
physics::Aabb& boxOfShape(const physics::ShapeConfig& shape) {
    physics::Transform& t = rt::scratch(BaseObjectInfo::transform);
    // The shared transform is open to scripts, which may have cleared its parts.
    rt::checkNotNull(t.position.get());
    rt::checkNotNull(t.rotation.get());
    if (shape.position) t.position->set(shape.position->x, shape.position->y, shape.position->z);
    if (shape.rotation) t.rotation->copyFrom(*shape.rotation);
    physics::Aabb& box = shapeScratchBox();
    // An unusable geometry (a negative or non-numeric size) computes nothing: give an empty
    // box rather than the previous shape's.
    box.set(0, 0, 0, 0, 0, 0);
    rt::checkNotNull(shape.geometry.get())->computeAabb(&box, &t);
    return box;
}

// Makes the geometry for a type name, or null for a type it does not know. It also reports back
// through two arguments: tilt is increased for shapes that must be stood up, and positioned tells
// whether the element's x, y and z apply.
rt::Ref<physics::Geometry> readGeometry(const platform::Xml& e, const rt::String& type, double& tilt,
                                        bool& positioned) {
    const double height = XmlRead::floatAttr(e, "height");
    const double radius = XmlRead::floatAttr(e, "radius");
    positioned = true;
    // The kit's box takes half sizes, so width 1, height 2 and depth 3 are passed as 0.5, 1 and
    // 1.5.
    if (type == rt::String("box"))
        return rt::make<physics::BoxGeometry>(XmlRead::floatAttr(e, "width") / 2, height / 2,
                                              XmlRead::floatAttr(e, "depth") / 2);
    if (type == rt::String("sphere")) return rt::make<physics::SphereGeometry>(radius);
    // The kit's round shapes lie along their local y; a quarter turn of tilt stands them up.
    if (type == rt::String("capsule")) {
        tilt += 90;
        return rt::make<physics::CapsuleGeometry>(radius, height / 2);
    }
    if (type == rt::String("cone")) {
        tilt += 90;
        return rt::make<physics::ConeGeometry>(radius, height / 2);
    }
    if (type == rt::String("cylinder")) {
        tilt += 90;
        return rt::make<physics::CylinderGeometry>(radius, height / 2);
    }
    if (type == rt::String("convex_hull")) {
        // A hull's vertices already carry its place, so the x, y and z of the element itself are
        // not used.
        positioned = false;
        auto hull = rt::make<physics::ConvexHullGeometry>();
        for (const rt::Ref<platform::Xml>& v : XmlRead::children(e, "vertex"))
            hull->addVertex(XmlRead::floatAttr(*v, "x"), XmlRead::floatAttr(*v, "y"), XmlRead::floatAttr(*v, "z"));
        // A hull without vertices has no extent and counts as no shape.
        if (hull->vertexCount() == 0) return nullptr;
        return hull;
    }
    return nullptr;
}

// Replaces a by c * a + s * b and leaves its w alone. With c and s the cosine and sine of an
// angle, this is a rotation only while a and b are perpendicular and of unit length. Since a is
// overwritten, a caller that needs its old value must copy it first.
void turn(Point& a, const Point& b, double c, double s) {
    a.set(c * a.x + s * b.x, c * a.y + s * b.y, c * a.z + s * b.z, a.w);
}

}  // namespace

// Each definition gets its own lists, box and matrix here, so they are not null before init has
// run and are not shared between definitions.
BaseObjectInfo::BaseObjectInfo(rt::String id_, rt::String type_, rt::Ref<quonda::eventscript::IXml> xml_)
    : BaseInfo(std::move(id_), std::move(type_), std::move(xml_)),
      masks(rt::make<rt::ArrayObj>()),
      models(rt::make<rt::ArrayObj>()),
      modelTransform(rt::make<quonda::renderer::Mat4>()),
      eye(rt::make<Point>(0, 0, 0, 1)),
      rotationFactor(rt::make<physics::Vec3>(1, 1, 1)),
      body(rt::make<physics::RigidBodyConfig>()),
      shapes(rt::make<rt::ArrayObj>()),
      aabb(emptyBox()) {}

void BaseObjectInfo::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals_) {
    BaseInfo::init(vars, locals_);
    // Held here: the element's scripts may replace the field while it is read.
    const rt::Ref<quonda::eventscript::IXml> view = xml;
    quonda::eventscript::IXml& x = *rt::checkNotNull(view.get());
    // Lists and values are filled through local references and stored as they are made:
    // the scripts read below may replace any field of this definition meanwhile.
    const rt::Ref<rt::ArrayObj> modelList = rt::make<rt::ArrayObj>();
    models = modelList;
    const rt::String model = x.get(rt::String("model"));
    // A model named by the attribute comes first in the list, ahead of those from child elements.
    if (!model.isNull()) modelList->items.push_back(rt::Dynamic(rt::make<ModelInfo>(model)));

    const std::vector<rt::Ref<platform::Xml>> inv = XmlRead::children(x, "inventory");
    // Only the first inventory element counts. Without one the field is left untouched.
    if (!inv.empty())
        inventory = rt::make<quonda::display::IPoint2D>(XmlRead::intAttr(*inv.front(), "width"),
                                                        XmlRead::intAttr(*inv.front(), "height"));
    powered = XmlRead::is(x, "powered", "true");
    saveEye = XmlRead::is(x, "saveEye", "true");
    power = XmlRead::intAttr(x, "power");
    for (const rt::Ref<platform::Xml>& m : XmlRead::children(x, "model"))
        modelList->items.push_back(rt::Dynamic(ModelInfo::fromXML(m, vars, locals_)));
    const rt::Ref<rt::ArrayObj> maskList = rt::make<rt::ArrayObj>();
    masks = maskList;
    for (const rt::Ref<platform::Xml>& m : XmlRead::children(x, "mask"))
        maskList->items.push_back(rt::Dynamic(MaskInfo::fromXML(m, vars, locals_)));

    // Both masks must be known before readShapes, which uses them as the defaults for shapes that
    // name none of their own.
    self = EventHandler::evalIntI(&x, rt::String("self"), vars, locals_);
    block = EventHandler::evalIntI(&x, rt::String("block"), vars, locals_);
    access = Action::parseAccess(x.get(rt::String("access")));
    // Any kind of access makes the object selectable. The bit has to be added before the shapes
    // copy the mask, or they would lack it.
    if (access != 0) block |= SELECTABLE;

    const rt::Ref<Point> eyePoint = rt::make<Point>(0, 0, 0, 1);
    eye = eyePoint;
    // The script must return an array whose first three entries are the coordinates. Without the
    // attribute the eye stays at the origin.
    if (x.exists(rt::String("eye"))) {
        const rt::Dynamic r = EventHandler::executeViewOrThrow(&x, rt::String("eye"), vars, locals_);
        auto* a = rt::checkNotNull(r.as<rt::ArrayBase>());
        eyePoint->set(rt::toNumber(a->get(0)), rt::toNumber(a->get(1)), rt::toNumber(a->get(2)), 1);
    }
    const rt::Ref<Bounds3D_Float> box = emptyBox();
    aabb = box;
    rotationFactor = rt::make<physics::Vec3>(1, 1, 1);
    // Grows the local box rather than the field, so a script that replaces aabb does not disturb
    // the steps that read the box later.
    readShapes(x, *box, vars, locals_);

    body = rt::make<physics::RigidBodyConfig>();
    body->linearDamping = 10.0;
    body->angularDamping = 1.0;
    // An element marked both static and kinematic becomes static. One marked neither is dynamic.
    if (XmlRead::is(x, "static", "true"))
        body->type = physics::RigidBodyConfig::STATIC;
    else if (XmlRead::is(x, "kinematic", "true"))
        body->type = physics::RigidBodyConfig::KINEMATIC;
    else
        body->type = physics::RigidBodyConfig::DYNAMIC;

    ground_tile = x.get(rt::String("ground"));
    // Bounds are read only for objects that name a ground tile, and they start from the finished
    // shape box.
    if (!ground_tile.isNull()) readGroundBounds(x, *box);
    readModelTransform(x, *box, vars, locals_);

    bob_speed = XmlRead::floatAttr(x, "bob_speed", 0.25);
    bob_ht = XmlRead::floatAttr(x, "bob_ht", 0.04);
    // The first selection script the view lists: the element's own, else its parent's.
    const std::vector<rt::Ref<platform::Xml>> selection = XmlRead::children(x, "getSelection");
    getSelection_ = selection.empty() ? rt::Dynamic() : Action::parseNode(selection.front());
    locals = locals_;
    tool = x.get(rt::String("tool"));
    // An absent value gives -1, which keeps it distinct from an explicit 0.
    flight_power = XmlRead::floatAttr(x, "flight_power", -1);
    flight_sfx = x.get(rt::String("flight_sfx"));
}

void BaseObjectInfo::readShapes(quonda::eventscript::IXml& x, Bounds3D_Float& box, const rt::Ref<rt::StringMap>& vars,
                                const rt::Ref<script::Locals>& locals_) {
    const rt::Ref<rt::ArrayObj> list = rt::make<rt::ArrayObj>();
    shapes = list;
    // Copied before the loop because scripts evaluated for one shape may change the fields. All
    // shapes of this run get the same defaults.
    const int32_t group = self, mask = block;
    for (const rt::Ref<platform::Xml>& child : XmlRead::children(x, "shape")) {
        rt::Ref<physics::ShapeConfig> config = parseShape(child);
        if (config) {
            // A shape's own "self" or "block" replaces the default outright and is not combined
            // with it.
            config->collisionGroup = child->exists(rt::String("self"))
                                         ? EventHandler::evalInt(child, rt::String("self"), vars, locals_)
                                         : group;
            config->collisionMask = child->exists(rt::String("block"))
                                        ? EventHandler::evalInt(child, rt::String("block"), vars, locals_)
                                        : mask;
            // Overrides the 0.2 that parseShape sets. A shape obtained by calling parseShape
            // directly keeps the 0.2.
            config->restitution = 0;
            list->items.push_back(rt::Dynamic(config));
            // A shape with includeAABB set to false still joins the list but does not widen the
            // box.
            if (!XmlRead::is(*child, "includeAABB", "false")) includeShape(box, *config);
        }
        // Tested even when the element gave no shape. As the element's own shapes are listed
        // before its parent's, a stop on the last own shape keeps the inherited ones out.
        if (XmlRead::is(*child, "stop", "true")) break;
    }
}

void BaseObjectInfo::includeShape(Bounds3D_Float& box, const physics::ShapeConfig& shape) {
    // An invalid geometry would leave the scratch box at zeros, and merging that would stretch the
    // bounds to the origin.
    if (!shape.geometry || !shape.geometry->isValid()) return;
    // This refers to the shared scratch box, so it is merged before another shape is measured.
    const physics::Aabb& b = boxOfShape(shape);
    box.min_x = std::min(box.min_x, b.minX);
    box.min_y = std::min(box.min_y, b.minY);
    box.min_z = std::min(box.min_z, b.minZ);
    box.max_x = std::max(box.max_x, b.maxX);
    box.max_y = std::max(box.max_y, b.maxY);
    box.max_z = std::max(box.max_z, b.maxZ);
}

void BaseObjectInfo::readGroundBounds(quonda::eventscript::IXml& x, const Bounds3D_Float& box) {
    // A clone, so that raising the bottom by 0.03 does not alter the collision box.
    ground_bounds = box.clone();
    ground_bounds->min_z += 0.03;
    const std::vector<rt::Ref<platform::Xml>> gb = XmlRead::children(x, "groundBounds");
    // Without a groundBounds element the bounds stay those of the shapes, with the raised bottom.
    if (gb.empty()) return;
    const platform::Xml& e = *gb.front();
    const double bx = XmlRead::floatAttr(e, "x");
    const double by = XmlRead::floatAttr(e, "y");
    // Only z and depth fall back on the shape box. With shapes from 0 to 1 the bottom is 0.03 and
    // the default depth 0.97, so the top stays at 1. Giving z as 0.5 without a depth keeps 0.97
    // and moves the top to 1.47.
    const double z = XmlRead::floatAttr(e, "z", ground_bounds->min_z);
    const double w = XmlRead::floatAttr(e, "width");
    const double h = XmlRead::floatAttr(e, "height");
    const double d = XmlRead::floatAttr(e, "depth", ground_bounds->max_z - ground_bounds->min_z);
    ground_bounds->min_x = bx;
    ground_bounds->min_y = by;
    ground_bounds->min_z = z;
    ground_bounds->max_x = bx + w;
    ground_bounds->max_y = by + h;
    ground_bounds->max_z = z + d;
}

void BaseObjectInfo::readModelTransform(quonda::eventscript::IXml& x, const Bounds3D_Float& box,
                                        const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals_) {
    const rt::Ref<quonda::renderer::Mat4> matrix = rt::make<quonda::renderer::Mat4>();
    modelTransform = matrix;
    const std::vector<rt::Ref<platform::Xml>> t = XmlRead::children(x, "transform");
    if (!t.empty()) {
        // The script receives the matrix as "matrix" and edits it in place. The local reference is
        // the same object, so the step below works on it even if the script replaces the
        // modelTransform field.
        ScriptScope::setLocal(rt::checkNotNull(locals_.get()), "matrix", rt::Dynamic(matrix));
        EventHandler::executeOrThrow(t.front(), rt::String(), vars, locals_);
    }
    // Runs after the script, so the offset is added to the translation the script left. With a box
    // bottom at -0.5 the z translation drops by 0.5, which puts the model's origin at the bottom
    // of the shapes.
    if (XmlRead::is(x, "modelBottom", "true")) {
        const rt::Ref<quonda::renderer::ElementArray> m = matrix->matrix;
        // A script may have replaced the elements with a shorter list.
        if (m && m->length() > 14) m->set(14, rt::Dynamic(rt::toNumber(m->get(14)) + box.min_z));
    }
}

// Makes no object at this level and returns an empty value.
rt::Dynamic BaseObjectInfo::create(const rt::Dynamic&, bool) {
    return rt::Dynamic();
}

// The test goes one way: the other object's block mask against this one's own groups. With self 2,
// a block of 6 gives 2 and blocks, while a block of 4 gives 0. Swapping the two objects may change
// the answer.
bool BaseObjectInfo::blockedBy(const rt::Ref<BaseObject>& obj) const {
    BaseObjectInfo* other = rt::checkNotNull(rt::checkNotNull(obj.get())->info.get());
    return (other->block & self) != 0;
}

void BaseObjectInfo::copyShapes(const rt::Ref<BaseObjectInfo>& other_) {
    BaseObjectInfo& other = *rt::checkNotNull(other_.get());
    // Read the source first: copying from oneself must not lose the shapes.
    std::vector<rt::Ref<physics::ShapeConfig>> source;
    // Entries that are not shape configs are skipped, as scripts can put anything in the list.
    for (int32_t i = 0; i < rt::checkNotNull(other.shapes.get())->length(); ++i)
        if (auto* s = other.shapes->get(i).as<physics::ShapeConfig>()) source.emplace_back(s);
    if (!shapes) shapes = rt::make<rt::ArrayObj>();
    shapes->items.clear();
    for (const rt::Ref<physics::ShapeConfig>& s : source) {
        auto c = rt::make<physics::ShapeConfig>();
        c->collisionGroup = self;
        // The copy takes this definition's own group, and its mask keeps only bits set on both
        // sides. A source mask of 7 with a block of 5 gives 5, so copying can narrow a mask but
        // not widen it.
        c->collisionMask = s->collisionMask & block;
        c->restitution = s->restitution;
        c->allowCollide = s->allowCollide;
        c->density = s->density;
        c->friction = s->friction;
        c->contactCallback = getCallback();
        // The config is new but the geometry is shared, so a change to the geometry shows in both
        // definitions.
        c->geometry = s->geometry;
        if (s->rotation) c->rotation->copyFrom(*s->rotation);
        if (s->position) c->position->set(s->position->x, s->position->y, s->position->z);
        shapes->items.push_back(rt::Dynamic(c));
    }
    if (!aabb) aabb = emptyBox();
    // The box is copied as it stands and not measured again, so shapes left out of the source's
    // box are left out here too.
    aabb->copy(rt::checkNotNull(other.aabb.get()));
}

// Builds one shape config from its element, or returns null when the element gives no usable
// geometry. Group and mask get plain defaults here, and readShapes fills in the definition's own
// afterwards.
rt::Ref<physics::ShapeConfig> BaseObjectInfo::parseShape(const rt::Ref<platform::Xml>& element) {
    const platform::Xml& e = *rt::checkNotNull(element.get());
    const double pan = XmlRead::floatAttr(e, "pan");
    double tilt = XmlRead::floatAttr(e, "tilt");
    const double roll = XmlRead::floatAttr(e, "roll");
    auto config = rt::make<physics::ShapeConfig>();
    // Set the kit's defaults explicitly: they are this definition's contract, not the kit's.
    config->friction = 0.2;
    config->restitution = 0.2;
    config->density = 1.0;
    config->collisionGroup = 1;
    config->collisionMask = 1;
    config->allowCollide = true;
    bool positioned = true;
    // All three angles are read before this call because it may add the quarter turn to tilt.
    config->geometry = readGeometry(e, XmlRead::attr(e, "type"), tilt, positioned);
    if (!config->geometry) return nullptr;
    if (positioned)
        config->position->set(XmlRead::floatAttr(e, "x"), XmlRead::floatAttr(e, "y"), XmlRead::floatAttr(e, "z"));
    config->contactCallback = getCallback();
    // A detector keeps its contact callback but has collision switched off.
    if (XmlRead::is(e, "detector", "true")) config->allowCollide = false;
    // Tests the adjusted tilt: a capsule with no angles arrives with 90 and is turned, while a box
    // with none keeps the rotation its config was made with.
    if (pan != 0 || tilt != 0 || roll != 0) orient(*config->rotation, pan, tilt, roll);
    return config;
}

// Builds a rotation from angles in degrees, applied as roll, then tilt, then pan. It tracks only
// the second and third axes, v and w, and derives the first as their cross product when needed. A
// tilt of 90 alone turns v into (0, 0, 1) and w into (0, -1, 0), so the rows become (1, 0, 0), (0,
// 0, 1) and (0, -1, 0).
void BaseObjectInfo::orient(physics::Mat3& out, double pan, double tilt, double roll) {
    quonda::renderer::Basis& b = rt::scratch(basis);
    Point& v = *rt::checkNotNull(b.v.get());
    Point& w = *rt::checkNotNull(b.w.get());
    // The basis is shared, so both axes are reset before each use. Otherwise the last shape's
    // rotation would carry over.
    v.set(0, 1, 0, 1);
    w.set(0, 0, 1, 1);
    const auto angle = [](double deg, double& c, double& s) {
        // The angle is negated, so a positive value gives a negative sine. The signs passed to
        // turn below rely on this.
        const double a = -deg * std::numbers::pi / 180;
        c = std::cos(a);
        s = std::sin(a);
    };
    double c, s;
    if (roll != 0) {
        angle(roll, c, s);
        // Roll turns around v, so only w changes, and the missing first axis is computed for it to
        // turn towards.
        rt::Ref<Point> vw = v.crossProduct(&w);
        turn(w, *vw, c, -s);
        v.normalize();
        w.normalize();
    }
    if (tilt != 0) {
        angle(tilt, c, s);
        // The first turn overwrites v, but the second needs the value from before it. Using the
        // new v would skew the two axes.
        const rt::Ref<Point> oldV = v.clone();
        turn(v, w, c, -s);
        turn(w, *oldV, c, s);
        v.normalize();
        w.normalize();
    }
    if (pan != 0) {
        angle(pan, c, s);
        // Pan turns around w, so only v changes. It needs the first axis as roll and tilt have
        // left it, hence the fresh cross product.
        rt::Ref<Point> vw = v.crossProduct(&w);
        turn(v, *vw, c, s);
        v.normalize();
        w.normalize();
    }
    // Derived last from the final v and w, which keeps the three rows perpendicular. The axes
    // become the matrix rows in the order u, v, w.
    rt::Ref<Point> u = v.crossProduct(&w);
    out.e00 = u->x, out.e01 = u->y, out.e02 = u->z;
    out.e10 = v.x, out.e11 = v.y, out.e12 = v.z;
    out.e20 = w.x, out.e21 = w.y, out.e22 = w.z;
}

// Overwrites the given box instead of growing it. The values are copied out of the shared scratch
// box, so they outlast the next measurement. Validity is not tested here, so an unusable geometry
// yields a box of zeros.
void BaseObjectInfo::getShapeAABB(const rt::Ref<physics::ShapeConfig>& shape, const rt::Ref<Bounds3D_Float>& box) {
    const physics::Aabb& b = boxOfShape(*rt::checkNotNull(shape.get()));
    Bounds3D_Float& out = *rt::checkNotNull(box.get());
    out.min_x = b.minX, out.min_y = b.minY, out.min_z = b.minZ;
    out.max_x = b.maxX, out.max_y = b.maxY, out.max_z = b.maxZ;
}

rt::Ref<physics::ContactCallback> BaseObjectInfo::getCallback() {
    // Made on first use, and again if a script has cleared it. Shapes parsed or copied while it
    // stays in place share this one callback.
    if (!CALLBACK) CALLBACK = rt::make<ObjectContactCallback>();
    return CALLBACK;
}

void BaseObjectInfo::reflect(rt::ClassBuilder<BaseObjectInfo>& c) {
    using B = BaseObjectInfo;
    c.name("world.BaseObjectInfo")
        .parent<BaseInfo>()
        .noCtor()
        .field("inventory", &B::inventory)
        .field("masks", &B::masks)
        .field("models", &B::models)
        .field("modelTransform", &B::modelTransform)
        .field("powered", &B::powered)
        .field("power", &B::power)
        .field("access", &B::access)
        .field("ground_tile", &B::ground_tile)
        .field("ground_bounds", &B::ground_bounds)
        .field("self", &B::self)
        .field("block", &B::block)
        .field("eye", &B::eye)
        .field("saveEye", &B::saveEye)
        .field("bob_speed", &B::bob_speed)
        .field("bob_ht", &B::bob_ht)
        .field("rotationFactor", &B::rotationFactor)
        .field("body", &B::body)
        .field("shapes", &B::shapes)
        .field("aabb", &B::aabb)
        .field("__getSelection", &B::getSelection_)
        .field("locals", &B::locals)
        .field("tool", &B::tool)
        .field("stopFriction", &B::stopFriction)
        .field("flight_power", &B::flight_power)
        .field("flight_sfx", &B::flight_sfx)
        .method("blockedBy", &B::blockedBy)
        .method("init", &B::init)
        .method("copyShapes", &B::copyShapes)
        .method("create", &B::create, rt::Defaults{rt::Dynamic(true)})
        .staticField("transform", &B::transform)
        .staticField("basis", &B::basis)
        .staticField("CALLBACK", &B::CALLBACK)
        .staticMethod("parseShape", &B::parseShape)
        .staticMethod("getCallback", &B::getCallback)
        .staticMethod("getShapeAABB", &B::getShapeAABB);
    // Gives scripts the group bits under the same names as in the class, so masks written in data
    // and masks built here agree.
    for (auto [n, v] : {std::pair{"PLAYER", PLAYER},
                        {"NPC", NPC},
                        {"ITEM", ITEM},
                        {"ENEMY", ENEMY},
                        {"STRUCTURE", STRUCTURE},
                        {"BLUEPRINT", BLUEPRINT},
                        {"BUTTON", BUTTON},
                        {"PROJECTILE", PROJECTILE},
                        {"WORLD", WORLD},
                        {"SELECTABLE", SELECTABLE},
                        {"WATER_BLOCK", WATER_BLOCK}})
        c.constant(n, rt::Dynamic(v));
}

}  // namespace world
