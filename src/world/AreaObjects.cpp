/*
 * Runs the standard operations on an object: joining and leaving an area, placing, blocking,
 * saving and loading. The object operations first look for a member of the same name on the object
 * and hand the call over if there is one; otherwise a built-in default applies, which for
 * setRotation() is to do nothing. save() and load() look for their members on the object base
 * class instead, and their defaults share one record layout, so the two must change together.
 */
#include "world/AreaObjects.h"

#include <vector>

#include "physics/RigidBody.h"
#include "physics/Vec3.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Utils.h"
#include "quonda/event/Event.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/Area.h"
#include "world/BaseInfo.h"
#include "world/BaseObject.h"
#include "world/BaseObjectInfo.h"
#include "world/GameState.h"

namespace world {

namespace {

// Written in place of a length to mark a null text, which keeps null apart from an empty text of
// length 0. A real text therefore has to be shorter than 65535 bytes.
constexpr int32_t kNullString = 0xFFFF;

// Arguments held for one call.
struct ArgList {
    std::vector<rt::Dynamic> values;
    // The view points into values, so it is valid only while this list lives. A temporary passed
    // straight to a call lasts until that call returns.
    operator rt::Args() const { return rt::Args(values.data(), values.size()); }
};
ArgList args(std::initializer_list<rt::Dynamic> v) {
    return ArgList{std::vector<rt::Dynamic>(v)};
}

bool defines(BaseObject* o, const char* name) {
    return rt::hasMember(rt::Dynamic(o), name);
}

// The class value of the object base, whose statics write and read object records.
rt::Dynamic objectClass() {
    const rt::ClassInfo* c = rt::ClassRegistry::find("world.BaseObject");
    // An unregistered class gives null, which makes save() and load() use their defaults.
    return c ? c->classValue() : rt::Dynamic();
}

void dispatch(BaseObject* o, const char* type) {
    auto e = rt::make<quonda::event::Event>(rt::String(type));
    o->dispatchEvent(e.get());
}

void writeText(quonda::common::BytesOutput* out, const rt::String& s) {
    if (s.isNull()) {
        out->writeUInt16(kNullString);
        return;
    }
    out->writeUInt16(int32_t(s.size()));
    out->writeString(s.view());
}

rt::String readText(quonda::common::BytesInput* in) {
    const int32_t n = in->readUInt16();
    return n == kNullString ? rt::String() : in->readString(size_t(n));
}

}  // namespace

void AreaObjects::addToArea(BaseObject* o, Area* area) {
    rt::checkNotNull(o);
    if (defines(o, "addToArea")) {
        rt::callMethod(rt::Dynamic(o), "addToArea", args({rt::Dynamic(area)}));
        return;
    }
    // The object leaves its former area before it joins the new one, so it is not listed in both;
    // the flag marks this as a move.
    if (o->area && o->area.get() != area) o->area->remove(rt::Ref<BaseObject>(o), true);
    // Set before the event, so listeners to "added" already see the new area.
    o->area = rt::Ref<Area>(area);
    dispatch(o, "added");
}

void AreaObjects::removeFromArea(BaseObject* o, Area* area, bool moving) {
    rt::checkNotNull(o);
    if (defines(o, "removeFromArea")) {
        rt::callMethod(rt::Dynamic(o), "removeFromArea", args({rt::Dynamic(area), rt::Dynamic(moving)}));
        return;
    }
    // A mismatch is only logged: the object keeps its area and no event is sent.
    if (o->area.get() != area) {
        quonda::common::Utils::printStackTrace(rt::Dynamic(rt::String("No area to remove from")));
        return;
    }
    o->area = nullptr;
    dispatch(o, "removed");
}

rt::Ref<quonda::common::Bounds3D_Float> AreaObjects::getAABB(BaseObject* o) {
    rt::checkNotNull(o);
    if (defines(o, "getAABB")) {
        rt::Dynamic b = rt::callMethod(rt::Dynamic(o), "getAABB", rt::Args());
        auto* box = b.as<quonda::common::Bounds3D_Float>();
        // The caller gets a copy it may change freely. The constructor takes the minimum corner
        // and the sizes, not two corners.
        return rt::make<quonda::common::Bounds3D_Float>(rt::checkNotNull(box)->min_x, box->min_y, box->min_z,
                                                        box->max_x - box->min_x, box->max_y - box->min_y,
                                                        box->max_z - box->min_z);
    }
    // The definition's box around the body's position.
    auto box = rt::make<quonda::common::Bounds3D_Float>();
    rt::Ref<physics::Vec3> p = o->body ? o->body->getPosition() : rt::make<physics::Vec3>();
    const quonda::common::Bounds3D_Float* d = o->info ? o->info->aabb.get() : nullptr;
    // A body at x = 10 with a definition from -0.5 to 0.5 gives 9.5 to 10.5. Without a definition
    // the box shrinks to the position itself.
    box->min_x = p->x + (d ? d->min_x : 0), box->max_x = p->x + (d ? d->max_x : 0);
    box->min_y = p->y + (d ? d->min_y : 0), box->max_y = p->y + (d ? d->max_y : 0);
    box->min_z = p->z + (d ? d->min_z : 0), box->max_z = p->z + (d ? d->max_z : 0);
    return box;
}

void AreaObjects::setPosition(BaseObject* o, double x, double y, double z) {
    rt::checkNotNull(o);
    if (defines(o, "setPosition")) {
        rt::callMethod(rt::Dynamic(o), "setPosition", args({rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)}));
        return;
    }
    if (o->body) o->body->setPosition(x, y, z);
}

void AreaObjects::setRotation(BaseObject* o, double x, double y, double z) {
    rt::checkNotNull(o);
    if (defines(o, "setRotation"))
        rt::callMethod(rt::Dynamic(o), "setRotation", args({rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)}));
}

bool AreaObjects::shouldBlock(BaseObject* o, BaseObject* other) {
    rt::checkNotNull(o);
    if (defines(o, "shouldBlock"))
        return rt::toBool(rt::callMethod(rt::Dynamic(o), "shouldBlock", args({rt::Dynamic(other)})));
    if (!other || other == o || !o->info || !other->info) return false;
    // Asks in one direction only, whether other blocks what o is: self 2 against block 6 shares
    // bit 2, so it does. Swapping the two objects can change the answer.
    return (o->info->self & other->info->block) != 0;
}

bool AreaObjects::canSave(BaseObject* o) {
    rt::checkNotNull(o);
    if (defines(o, "canSave")) return rt::toBool(rt::callMethod(rt::Dynamic(o), "canSave", rt::Args()));
    return true;
}

void AreaObjects::save(BaseObject* o, quonda::common::BytesOutput* out) {
    const rt::Dynamic cls = objectClass();
    if (!cls.isNull() && rt::hasMember(cls, "save")) {
        rt::callMethod(cls, "save", args({rt::Dynamic(o), rt::Dynamic(out)}));
        return;
    }
    rt::checkNotNull(o);
    // An object without a definition is written with null texts, and load() answers false on such
    // a record.
    writeText(out, o->info ? o->info->id : rt::String());
    writeText(out, o->info ? o->info->type : rt::String());
    out->writeUInt16(0);  // the object's own bytes come with the object's record frame
}

// Returns false only when the record has a null id in the default path. An unknown definition, or
// one that creates no object, gives true, so the caller can go on to the next record.
bool AreaObjects::load(const rt::Ref<GameState>& state, quonda::common::BytesInput* in, int32_t version,
                       const rt::Dynamic& add) {
    const rt::Dynamic cls = objectClass();
    if (!cls.isNull() && rt::hasMember(cls, "load"))
        return rt::toBool(
            rt::callMethod(cls, "load", args({rt::Dynamic(state), rt::Dynamic(in), rt::Dynamic(version), add})));
    const rt::String id = readText(in);
    if (id.isNull()) return false;
    const rt::String type = readText(in);
    const int32_t length = in->readUInt16();
    // The object's bytes are skipped before the definition is looked up, so the reader stands at
    // the next record however the lookup ends.
    in->readView(size_t(length));
    rt::Ref<BaseInfo> info = BaseInfo::get(type, id);
    auto* def = dynamic_cast<BaseObjectInfo*>(info.get());
    if (!def) return true;
    rt::Dynamic made = def->create(rt::Dynamic(state), false);
    auto* o = made.as<BaseObject>();
    if (!o) return true;
    // The object is initialised before the callback receives it.
    o->init();
    rt::call(add, {made});
    return true;
}

}  // namespace world
