#pragma once

#include <cstdint>

#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/common/Storage.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"
#include "world/BaseObject.h"

namespace quonda::event {
class Event;
}

namespace world {

class ObjectInfo;

// The world object of the game, made from an object or structure definition: health with
// death and a floating health bar, a typed store saved with it that also picks its models,
// its script variables and the hook scripts of its definition, the lights and particle
// systems it carries (shown only while visible, alive and powered as the definition asks),
// walking, jumping and turning.
class Object : public BaseObject {
    RT_CLASS(Object)
public:
    static constexpr const char* BODY_MOVED = "body_moved";
    // The speed scale of the walking impulse and of the jump push.
    static constexpr int32_t SCALE = 5;
    static rt::Ref<physics::Vec3>& tmpVec;

    rt::Ref<quonda::common::mutable_::Mutable> health;
    rt::Ref<quonda::common::mutable_::Mutable> max_health;
    rt::Ref<quonda::common::Storage> storage;
    rt::Dynamic onFrame;
    rt::Ref<rt::ArrayObj> lights;     // null without light definitions
    rt::Ref<rt::ArrayObj> particles;  // null without particle definitions
    rt::Ref<rt::StringMap> vars;
    rt::Dynamic tracks;  // running tweens, or null
    double fadeEmissive = 0.0;
    double fadeSpeed = 1.0;
    rt::Ref<rt::ArrayObj> billboards;  // null without billboard definitions
    rt::Dynamic onHoldExpr, onAltHoldExpr, beginContactExpr, endContactExpr, beginWorldContactExpr, endWorldContactExpr,
        beginItemContactExpr, endItemContactExpr;
    rt::Dynamic health_bar;
    rt::Ref<rt::ArrayObj> textures;
    bool keepUpright = false;
    bool allowChildren = true;
    bool childrenShown = false;
    double bob_f = 0;
    double jump_frames = 0;
    rt::Ref<physics::Vec3> __last;
    rt::Ref<physics::Vec3> __lastRot;
    double jumpStrength = 1.0;
    rt::Ref<script::Locals> __locals;
    bool firstFail = true;
    rt::Dynamic __modelTransform;
    rt::Dynamic __toolTransform;
    rt::Dynamic talk_sfx;

    // Out of line: the definition and game classes are only declared here.
    Object();
    Object(rt::Ref<ObjectInfo> info, rt::Ref<GameState> state);
    ~Object() override;

    void init() override;
    // The definition as an object definition (null for another kind).
    ObjectInfo* getObjectInfo() const;

    // ---- health ----
    int32_t getHealth() const;
    int32_t getMaxHealth() const;
    void setHealth(int32_t v);
    void addHealth(int32_t n);
    void restoreHealth(double fraction);
    void onDeath();
    void update_health(const rt::Dynamic& event);
    void updateHealthBar(const rt::Dynamic& event);

    // ---- models, storage and items ----
    void update_model(int32_t slot, const rt::Dynamic& event);
    void setModel(int32_t slot, const rt::String& id);
    void setRenderable(int32_t slot, const rt::Ref<quonda::voxels::world::TexturedObject>& data);
    void update_storage(const rt::Dynamic& event);
    bool fireOnCollect(const rt::Dynamic& item);
    bool collectItem(const rt::Dynamic& item) override;
    void onWithdrawItems() override;
    // The storage key of a model slot: "model", then "model1", "model2"...
    static rt::String modelKey(int32_t slot);

    // ---- children and power ----
    bool canAddChildren() const;
    bool set_allowChildren(bool v);
    void showChildren();
    void hideChildren(const rt::Ref<Area>& a);
    void updatePowerUse() override;
    void updatePower() override;
    void checkPower(const rt::Dynamic& event);

    // ---- area and visibility ----
    void addedToArea(const rt::Ref<Area>& a) override;
    void removedFromArea(const rt::Ref<Area>& a, bool moving) override;
    void area_init(const rt::Dynamic& event);
    void area_destroy(const rt::Dynamic& event);
    void __setVisible() override;
    void __setInvisible(const rt::Ref<Area>& a) override;

    // ---- textures ----
    // The render target at that index of textures, made or remade at the size the element
    // gives and drawn from it; null outside an area.
    rt::Ref<platform::Image> setTexture(const rt::Ref<platform::Xml>& xml, int32_t index);
    // Fills the image with the element's colour "bg".
    static void _setTexture(const rt::Ref<platform::Image>& image, const rt::Ref<platform::Xml>& xml,
                            const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    // How many textures an object may have: an index from a script must not grow the list
    // without bound.
    static constexpr int32_t MAX_TEXTURES = 256;

    // ---- billboards ----
    rt::Dynamic addBillboard(const rt::Dynamic& definition, double x = 0, double y = 0, double z = 0);
    void removeBillboard(const rt::Dynamic& billboard);

    // ---- tracks and movement ----
    bool hasTrack(const rt::Dynamic& keyframeClass) const;
    bool hasTracks() const { return !tracks.isNull(); }
    void clearTracks() { tracks = rt::Dynamic(); }
    void clearTrack(const rt::Dynamic& keyframeClass);
    void lerp(const rt::Dynamic& keyframe, double frames, const rt::Dynamic& onComplete = rt::Dynamic());
    void loopLerp(const rt::Dynamic& keyframe, double frames);
    bool move(double x, double y, double z, double amount, double speed = 1.0, double climb = 4.0);
    void stop();
    bool jump(bool force = false, double frames = -1);
    void endJump(const rt::Dynamic& screen);
    double getEyeBob() const;
    bool hasMoveTo() const;
    void moveTo(double x, double y, double z, const rt::Dynamic& onComplete);
    bool hasFacePos() const;
    void facePos(double x, double y, double frames, const rt::Dynamic& onComplete);
    void faceAngle(double angle, double frames, const rt::Dynamic& onComplete);
    bool hasTintTo() const;
    void tintTo(double r, double g, double b, double a, double frames, const rt::Dynamic& onComplete = rt::Dynamic());
    void flash(double r, double g, double b, double a, double frames);

    // ---- the frame step, hooks and events ----
    virtual void handle_frame(const rt::Dynamic& event);
    void onPress(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor) override;
    void onAltPress(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor) override;
    void onRelease(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor, bool select) override;
    void onAltRelease(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor, bool select) override;
    void onHold(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor, double frames) override;
    void onAltHold(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor, double frames) override;
    void onOver(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor) override;
    void onOut(const rt::Dynamic& screen, const rt::Ref<BaseObject>& actor) override;
    void beginContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs) override;
    void endContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs) override;
    void beginItemContact(ItemParticle* item, physics::Shape* mine) override;
    void endItemContact(ItemParticle* item, physics::Shape* mine) override;
    void beginWorldContact(physics::Shape* mine) override;
    void endWorldContact(physics::Shape* mine) override;
    // Runs the definition event of that id on the screen (the object's own when null) with
    // the object as this and its vars, one variable set when named.
    void runEvent(const rt::String& id, const rt::Dynamic& screen = rt::Dynamic(),
                  const rt::String& varName = rt::String(), const rt::Dynamic& value = rt::Dynamic());
    void updateView() override;

    // ---- save records ----
    void prepareWrite() override;
    void write(quonda::common::BytesOutput* out) override;
    void read(quonda::common::BytesInput* input, int32_t version) override;

    void traverse(rt::Tracer& tracer) override;

private:
    void modelKeyUpdated(const rt::Dynamic& event);
    void listenToArea(const rt::Ref<Area>& a, bool listen);
    void listenToFrames(bool listen);
    void runHook(const rt::Dynamic& expr, std::initializer_list<std::pair<const char*, rt::Dynamic>> locals,
                 const char* varName = nullptr, const rt::Dynamic& varValue = rt::Dynamic());
    void powerSwitch(bool on);
    bool listeningFrames_ = false;
};

}  // namespace world
