#pragma once

#include <cstdint>

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ElementArray.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Model.h"
#include "render/KeyframedObject.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common
namespace physics {
class Joint;
class RevoluteJointConfig;
}  // namespace physics

namespace world {

class Area;
class BaseObjectInfo;
class GameState;
class ItemParticle;

// A thing in the world made from a definition: its definition, the game it belongs to, its
// physics body with an eye transform relative to it, the models, masks and ground overlay
// that draw it, its power fields and inventory, and the area it is in. The virtual hooks
// are neutral here; Object runs its definition's scripts from them.
class BaseObject : public quonda::event::EventDispatcher, public render::KeyframedObject {
    RT_CLASS(BaseObject)
public:
    static constexpr const char* HAS_POWER = "has_power";
    static constexpr const char* ROTATE = "rotate";
    static constexpr const char* EYE_ROTATE = "eye_rotate";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* UPDATE_POWER = "update_power";

    rt::Ref<Area> area;
    rt::Ref<BaseObjectInfo> info;
    rt::Ref<rt::ArrayObj> masks;   // of Mask
    rt::Ref<rt::ArrayObj> models;  // of Model, one per model reference of the definition
    rt::Ref<quonda::voxels::world::Model> tool;
    rt::Dynamic inventory;  // the item slots; none until inventories exist
    rt::Ref<quonda::renderer::Mat4> modelTransform;
    rt::Ref<quonda::renderer::Mat4> toolTransform;
    rt::Dynamic power_group;
    rt::Ref<physics::RigidBody> body;
    double power_gen = 0;
    double power_use = 0;
    rt::Ref<quonda::common::mutable_::Mutable> power;
    rt::Ref<quonda::common::mutable_::Mutable> max_power;
    rt::Dynamic ground;  // the ground overlay, or null
    bool visible = true;
    rt::Ref<physics::Transform> eye_;
    rt::Ref<GameState> state;
    rt::Ref<quonda::common::Bounds3D_Float> aabb_;
    rt::Ref<quonda::renderer::Color> tint_;
    double power_partial = 0;
    rt::Ref<physics::Transform> saveTransform;

    // Shared scratch values: results returned in them hold until the next call that uses
    // the same one (main thread only).
    static rt::Ref<physics::Vec3>& tmpVec;
    static rt::Ref<quonda::renderer::ElementArray>& cache;
    static rt::Ref<physics::Transform>& transform_;
    static rt::Ref<quonda::renderer::Point>& point_;

    // A bare object without definition or body (contact tests and record readers).
    BaseObject();
    BaseObject(rt::Ref<BaseObjectInfo> info, rt::Ref<GameState> state);
    ~BaseObject() override;

    // ---- construction, area membership and visibility ----
    virtual void init();
    bool isInitialized() const { return initialized_; }
    bool inArea(const rt::Ref<Area>& a) const { return a && a == area; }
    void addToArea(const rt::Ref<Area>& a);
    virtual void addedToArea(const rt::Ref<Area>& a);
    void removeFromArea(const rt::Ref<Area>& a, bool moving);
    virtual void removedFromArea(const rt::Ref<Area>& a, bool moving);
    void remove();
    virtual void setVisible();
    virtual void setInvisible(const rt::Ref<Area>& a);
    bool set_visible(bool v);

    // ---- position, transforms and eye ----
    double getX() const;
    double getY() const;
    double getZ() const;
    quonda::renderer::Point* getPosition();
    quonda::renderer::Point* getWorldPosition(quonda::renderer::Point* p);
    quonda::renderer::Point* getFacing(double dist);
    void setPosition(double x, double y, double z);
    rt::Ref<physics::Transform> getTransformCopy() const;
    void setTransform(const rt::Ref<physics::Transform>& t, bool notify = true);
    void copyTransform(const rt::Ref<BaseObject>& other);
    quonda::renderer::ElementArray* getTransform();
    physics::Vec3* getRotation();
    void setRotation(double x, double y, double z, bool notify = true);
    void facePoint(double x, double y, double z);
    double distanceSq(const rt::Ref<BaseObject>& other) const;
    physics::Vec3* getEyePosition();
    void setEyePosition(double x, double y, double z);
    physics::Vec3* getEyeRotation();
    void setEyeRotation(double x, double y, double z, bool refresh = true, bool notify = true);
    void setEyeTransform(const rt::Ref<physics::Transform>& t, bool refresh = true, bool notify = true);
    physics::Transform* getEyeTransform();
    quonda::renderer::Point* getViewDir();
    quonda::renderer::Point* eyeToObject(double x, double y, double z);
    void lookTo(double x, double y, double z, double tx, double ty, double tz);
    void getLookTo(quonda::renderer::Point* eyePoint, quonda::renderer::Point* target);
    void transformPoint(quonda::renderer::Point* p) const;
    void transformPointEye(quonda::renderer::Point* p) const;
    void invTransformPoint(quonda::renderer::Point* p) const;
    void invTransformPointEye(quonda::renderer::Point* p) const;
    virtual void updateView();
    void updateViewTransform();
    void updateTransform();
    quonda::renderer::Mat4* getModelTransform(quonda::voxels::world::Model* model) const;
    rt::Ref<quonda::renderer::ElementArray> updateModelTransform(quonda::voxels::world::Model* model,
                                                                 rt::Ref<quonda::renderer::ElementArray> array);
    void resetModelTransform();
    void resetToolTransform();
    void updateToolTransform();
    // What a model or tool keyframe animates of it.
    quonda::renderer::Mat4base* keyframedModelTransform() override { return modelTransform.get(); }
    quonda::renderer::Mat4base* keyframedToolTransform() override { return toolTransform.get(); }
    quonda::renderer::Mat4base* keyframedModelBase() override;
    quonda::renderer::Mat4base* keyframedToolBase() override;
    bool keyframedToolLinked() override;
    quonda::renderer::Color* keyframedTint() override { return tint_.get(); }
    void keyframedUpdateTransform() override { updateTransform(); }
    void keyframedUpdateViewTransform() override { updateViewTransform(); }
    void keyframedUpdateTint() override { updateTint(); }
    // The transform as 16 column-major numbers, in the shared __cache.
    static quonda::renderer::ElementArray* transformToArray(const physics::Transform* t);

    // ---- tint, box and contact queries ----
    void setTint(double r, double g, double b, double a);
    void updateTint();
    quonda::common::Bounds3D_Float* getAABB();
    rt::Ref<rt::ArrayObj> getContacts(rt::Ref<rt::ArrayObj> list);
    bool onGround() const;
    physics::Vec3* getGroundNormal() const;
    bool shouldBlock(const rt::Ref<BaseObject>& other) const;
    bool notSelf(const rt::Ref<BaseObject>& other) const { return other.get() != this; }
    bool notItemSpawner(const rt::Ref<ItemParticle>& particle) const;
    // Whether the body rests on something under a gravity of that sign; leaves the last
    // examined normal in tmpVec.
    static bool _onGround(physics::RigidBody* body, double gravity);
    // The gravity value of an area's definition (the sign says where down is).
    static double gravityOf(const Area* a);

    // ---- input, contact and item hooks ----
    bool addItem(const rt::Dynamic& item);
    virtual bool collectItem(const rt::Dynamic& item);
    virtual void onWithdrawItems();
    virtual void onPress(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor);
    virtual void onAltPress(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor);
    virtual void onRelease(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor, bool select);
    virtual void onAltRelease(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor, bool select);
    virtual void onHold(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor, double frames);
    virtual void onAltHold(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor, double frames);
    virtual void onOver(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor);
    virtual void onOut(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor);
    virtual void beginContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs);
    virtual void endContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs);
    virtual void beginItemContact(ItemParticle* item, physics::Shape* mine);
    virtual void endItemContact(ItemParticle* item, physics::Shape* mine);
    virtual void beginWorldContact(physics::Shape* mine);
    virtual void endWorldContact(physics::Shape* mine);
    virtual bool isPlayer();
    bool dropItem(const rt::Dynamic& item, double speed);
    rt::Dynamic placeItem(const rt::Dynamic& item, double x, double y, double tx, double ty,
                          const rt::Dynamic& z = rt::Dynamic());
    void withdrawItem(const rt::Dynamic& request, const rt::Dynamic& path);
    void withdrawItemFunc(const rt::Dynamic& f, const rt::Dynamic& path);
    bool getSelection(const rt::Dynamic& selection, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals);

    // ---- power ----
    bool hasPower() const;
    double set_power_gen(double v);
    double set_power_use(double v);
    virtual void updatePowerUse();
    virtual void updatePower();
    int32_t getPower() const;
    int32_t getMaxPower() const;
    void setPower(int32_t v);
    void addPower(int32_t v);
    void restorePower(double fraction = 1.0);
    double charge(double amount);

    // ---- save records ----
    virtual void prepareWrite();
    virtual void write(quonda::common::BytesOutput* out);
    virtual void read(quonda::common::BytesInput* input, int32_t version);
    virtual bool canSave();
    static void save(const rt::Ref<BaseObject>& obj, quonda::common::BytesOutput* out);
    static bool load(const rt::Ref<GameState>& state, quonda::common::BytesInput* input, int32_t version,
                     const rt::Dynamic& add);
    static void writeNull(quonda::common::BytesOutput* out);

    // ---- info display, projectiles and attachments ----
    int32_t addInfo(const rt::Dynamic& container, int32_t width, int32_t x, int32_t y);
    void onProjectileHit(const rt::Dynamic& projectile, const rt::Dynamic& list);
    void onProjectileRemove(const rt::Dynamic& projectile, const rt::Dynamic& list);
    rt::Ref<physics::RevoluteJointConfig> attachConfig(const rt::Ref<BaseObject>& other);
    rt::Ref<physics::Joint> attach(const rt::Ref<BaseObject>& other);
    void detach(const rt::Ref<physics::Joint>& joint);

    void traverse(rt::Tracer& tracer) override;

protected:
    // One of the area's own lists; null when there is no area or a script cleared the list.
    using AreaList = rt::Ref<rt::ArrayObj> Area::*;
    static rt::ArrayObj* areaList(const Area* a, AreaList list);

private:
    void buildMasks();
    void buildModels();
    void buildBody();
    rt::Ref<quonda::voxels::world::Model> makeModel(const rt::Dynamic& reference);
    void dispatchAngles(const char* type, double x, double y, double z);
    // Sends count of the slot's item down the belt path; the loose item made, or null.
    rt::Dynamic sendDownPath(const rt::Dynamic& slot, const rt::Dynamic& model, int32_t count, const rt::Dynamic& path);

    bool initialized_ = false;

    // Ground decal (BaseObjectGround.cpp): the definition's ground tile over its ground box.
    void makeGround();
};

}  // namespace world
