#pragma once

#include <cstdint>

#include "physics/ContactCallback.h"
#include "physics/RigidBodyConfig.h"
#include "physics/ShapeConfig.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/display/IPoint2D.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "runtime/ArrayObj.h"
#include "script/Expr.h"
#include "world/info/BaseInfo.h"

namespace world {

class BaseObject;

// The definition of a physical world object: the models and masks it shows, its inventory,
// power and access, its collision groups, eye point, rigid body and collision shapes, a
// ground overlay, bobbing, a selection script and flight. Reads each shape child into a
// shape configuration of the physics kit; all object shapes share one contact callback.
class BaseObjectInfo : public BaseInfo {
    RT_CLASS(BaseObjectInfo)
public:
    // Collision group bits.
    static constexpr int32_t PLAYER = 1;
    static constexpr int32_t NPC = 2;
    static constexpr int32_t ITEM = 4;
    static constexpr int32_t ENEMY = 8;
    static constexpr int32_t STRUCTURE = 16;
    static constexpr int32_t BLUEPRINT = 32;
    static constexpr int32_t BUTTON = 64;
    static constexpr int32_t PROJECTILE = 128;
    static constexpr int32_t WORLD = 256;
    static constexpr int32_t SELECTABLE = 512;
    static constexpr int32_t WATER_BLOCK = 1024;

    rt::Ref<quonda::display::IPoint2D> inventory;
    rt::Ref<rt::ArrayObj> masks;   // of MaskInfo
    rt::Ref<rt::ArrayObj> models;  // of ModelInfo
    rt::Ref<quonda::renderer::Mat4> modelTransform;
    bool powered = false;
    int32_t power = 0;
    int32_t access = 3;
    rt::String ground_tile;
    rt::Ref<quonda::common::Bounds3D_Float> ground_bounds;
    int32_t self = 0;
    int32_t block = 0;
    rt::Ref<quonda::renderer::Point> eye;
    bool saveEye = false;
    double bob_speed = 0.25;
    double bob_ht = 0.04;
    rt::Ref<physics::Vec3> rotationFactor;
    rt::Ref<physics::RigidBodyConfig> body;
    rt::Ref<rt::ArrayObj> shapes;  // of physics::ShapeConfig
    rt::Ref<quonda::common::Bounds3D_Float> aabb;
    rt::Dynamic getSelection_;  // a parsed script, or null
    rt::Ref<script::Locals> locals;
    rt::String tool;
    double stopFriction = 10.0;
    double flight_power = -1;
    rt::String flight_sfx;

    BaseObjectInfo(rt::String id, rt::String type, rt::Ref<quonda::eventscript::IXml> xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    // The world object of this definition; none for a plain physical definition.
    virtual rt::Dynamic create(const rt::Dynamic& state, bool init = true);

    bool blockedBy(const rt::Ref<BaseObject>& obj) const;
    void copyShapes(const rt::Ref<BaseObjectInfo>& other);

    static rt::Ref<physics::ShapeConfig> parseShape(const rt::Ref<platform::Xml>& element);
    static void getShapeAABB(const rt::Ref<physics::ShapeConfig>& shape,
                             const rt::Ref<quonda::common::Bounds3D_Float>& box);
    static rt::Ref<physics::ContactCallback> getCallback();

    // Shared scratch objects (main thread only).
    static rt::Ref<physics::Transform>& transform;
    static rt::Ref<quonda::renderer::Basis>& basis;
    static rt::Ref<physics::ContactCallback>& CALLBACK;

private:
    // The readers fill the box they are given (the new aabb), not the field.
    void readShapes(quonda::eventscript::IXml& x, quonda::common::Bounds3D_Float& box,
                    const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    void readGroundBounds(quonda::eventscript::IXml& x, const quonda::common::Bounds3D_Float& box);
    void readModelTransform(quonda::eventscript::IXml& x, const quonda::common::Bounds3D_Float& box,
                            const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    // Grows the box by the box of the shape under its own position and rotation.
    static void includeShape(quonda::common::Bounds3D_Float& box, const physics::ShapeConfig& shape);
    static void orient(physics::Mat3& out, double pan, double tilt, double roll);
};

}  // namespace world
