#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/common/Speakable.h"
#include "quonda/common/Storage.h"
#include "render/RenderedObject.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"
#include "world/objects/BaseObject.h"
#include "world/info/ParsedScripts.h"

namespace quonda::event {
class Event;
}

namespace script {
struct Expr;
}
namespace render {
class LightParticleSystem;
}
namespace quonda::particles {
class ParticleInfo;
}

namespace world {

class Mat4LookTo;

class Billboard;
class ObjectInfo;

// The world object of the game, made from an object or structure definition: health with
// death and a floating health bar, a typed store saved with it that also picks its models,
// its script variables and the hook scripts of its definition, the lights and particle
// systems it carries (shown only while visible, alive and powered as the definition asks),
// walking, jumping and turning. Each update it follows its body, runs its frame script and
// moves what it carries; it speaks in dialogues and pulls items up the belts into it.
class Object : public BaseObject, public quonda::common::Speakable, public render::RenderedObject {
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
    rt::Ref<physics::Vec3> last_;
    rt::Ref<physics::Vec3> lastRot_;
    double jumpStrength = 1.0;
    rt::Ref<script::Locals> scriptLocals;
    bool firstFail = true;
    rt::Dynamic modelTransform_;
    rt::Dynamic toolTransform_;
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
    quonda::common::Storage* renderedStorage() override { return storage.get(); }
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
    void setVisible() override;
    void setInvisible(const rt::Ref<Area>& a) override;

    // ---- textures ----
    // The render target at that index of textures, made or remade at the size the element
    // gives and drawn from it; null outside an area.
    rt::Ref<platform::Image> setTexture(const rt::Ref<platform::Xml>& xml, int32_t index);
    // Makes the display object of one XML element that an object's texture draws (an
    // XmlPath, the variables and the locals). The game's windows know every such element and
    // fill this at start-up; until then those elements draw nothing.
    using TextureElementMaker = rt::Dynamic (*)(const rt::Dynamic& path, const rt::Dynamic& vars,
                                                const rt::Dynamic& locals);
    static TextureElementMaker textureElementMaker;
    // Draws the element into a render target: its colour "bg", then its display elements
    // in document order. Other images are left as they are.
    static void _setTexture(const rt::Ref<platform::Image>& image, const rt::Ref<platform::Xml>& xml,
                            const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    // How many textures an object may have: an index from a script must not grow the list
    // without bound.
    static constexpr int32_t MAX_TEXTURES = 256;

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

    // ---- the frame step (ObjectStep.cpp) ----
    // Once per "update" while in an area: the jump push, following the body into the view
    // ("body_moved"), stand-alone power, the frame script, tweens, glow, billboards and
    // keeping upright.
    virtual void handle_frame(const rt::Dynamic& event);

    // ---- hooks and events (ObjectHooks.cpp) ----
    void onPress(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor) override;
    void onAltPress(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor) override;
    void onRelease(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor, bool selected) override;
    void onAltRelease(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor, bool selected) override;
    void onHold(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor, double frames) override;
    void onAltHold(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor, double frames) override;
    void onOver(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor) override;
    void onOut(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor) override;
    void beginContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs) override;
    void endContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs) override;
    void beginItemContact(ItemParticle* item, physics::Shape* mine) override;
    void endItemContact(ItemParticle* item, physics::Shape* mine) override;
    void beginWorldContact(physics::Shape* mine) override;
    void endWorldContact(physics::Shape* mine) override;
    // Runs the definition's event of that name with the object as this and its vars, one
    // local variable set when varName is given. Without such an event nothing runs and
    // onComplete is not called either (unlike the application's runEvent): a caller that
    // waits for it must know the event exists.
    void runEvent(const rt::Dynamic& container, const rt::String& name, const rt::Dynamic& onComplete = rt::Dynamic(),
                  const rt::String& varName = rt::String(), const rt::Dynamic& varValue = rt::Dynamic(),
                  const rt::Dynamic& onStop = rt::Dynamic());
    // The first node among the kinds named in types that the event would run, without
    // running it; null without such an event or node.
    rt::Dynamic peekEvent(const rt::Dynamic& container, const rt::String& name, const rt::Dynamic& types,
                          const rt::String& varName = rt::String(), const rt::Dynamic& varValue = rt::Dynamic());
    // Whether the definition has at least one event element of that name.
    bool hasEvent(const rt::String& name) const;

    // ---- transforms (ObjectTransforms.cpp) ----
    void updateView() override;
    void updateBothTransforms();
    Mat4LookTo* getModelLookTransform();
    // Only while the object holds a tool.
    Mat4LookTo* getToolTransform();

    // ---- attachments (ObjectAttachments.cpp) ----
    void addLight(const rt::String& id, double power = 1.0);
    bool hasLight(const rt::String& id) const;
    void removeLight(const rt::String& id);
    void updateLightsPos();
    bool hasParticles(const rt::String& id) const;
    rt::Dynamic addParticles(const rt::String& id, const rt::String& name = rt::String(),
                             const rt::Dynamic& value = rt::Dynamic());
    // A particle system of the definition carried by this object, placed at its body; name,
    // when given, becomes a script variable holding value.
    rt::Ref<render::LightParticleSystem> carriedParticles(const rt::Ref<quonda::particles::ParticleInfo>& def,
                                                          const rt::String& name = rt::String(),
                                                          const rt::Dynamic& value = rt::Dynamic());
    void removeParticles(const rt::Dynamic& system);
    void removeParticlesById(const rt::String& id);
    void updateParticlePos(const rt::Dynamic& system);
    void updateParticlesPos();
    // icon: what the billboard shows (an icon or a billboard definition).
    rt::Dynamic addBillboard(const rt::Dynamic& icon, double x = 0, double y = 0, double z = 0);
    void removeBillboard(const rt::Dynamic& billboard);
    void updateBillboardPos(const rt::Dynamic& billboard);
    void updateBillboardsPos();
    bool hasBillboard(const rt::Dynamic& billboard) const;

    // ---- item requests (ObjectRequests.cpp) ----
    rt::Dynamic followIncomingBelts(const rt::Dynamic& results, const rt::Dynamic& itemFilter,
                                    const rt::Dynamic& objectFilter);
    void requestItems(const rt::Dynamic& items, const rt::Dynamic& results);
    void requestItemFunc(const rt::Dynamic& f, const rt::Dynamic& results);

    // ---- save records ----
    void prepareWrite() override;
    void write(quonda::common::BytesOutput* out) override;
    void read(quonda::common::BytesInput* input, int32_t version) override;

    // ---- speech (ObjectSpeech.cpp) ----
    rt::Ref<quonda::common::mutable_::Mutable> getSpeakerName() override;
    void beginSpeak() override;
    void endSpeak(bool closed) override;
    rt::Dynamic getPos() override { return rt::Dynamic(); }

    void traverse(rt::Tracer& tracer) override;

private:
    void modelKeyUpdated(const rt::Dynamic& event);
    void listenToArea(const rt::Ref<Area>& a, bool listen);
    void listenToFrames(bool listen);
    // Runs one of the definition's events without completion, as hooks and saves do.
    void fire(const char* name, const char* varName = nullptr, const rt::Dynamic& varValue = rt::Dynamic());
    // The screen that shows this object, or null.
    rt::Dynamic ownScreen();
    // Runs a hold or contact script with its locals put into __locals; removes `drop` after
    // a run that did not fail.
    void runHook(const rt::Dynamic& expr, std::initializer_list<std::pair<const char*, rt::Dynamic>> locals,
                 std::initializer_list<const char*> drop);
    // Runs one of the parsed scripts held in the fields above. Their script form is read
    // into a native tree once per script and kept, since reading it again on every frame
    // would cost more than running it.
    rt::Dynamic runParsed(const rt::Dynamic& tree, const rt::Dynamic& locals);
    ParsedScripts parsed_;
    using RecordVisitor =
        std::function<void(const rt::Dynamic& found, const rt::Dynamic& node, const rt::Dynamic& results)>;
    void forEachIncoming(const rt::Dynamic& results, const RecordVisitor& onItem, const RecordVisitor& onObject);
    void stepBody(double dt);
    void stepJump(double dt);
    void stepGlow();
    void stepBillboards(double dt);
    void placeParticles(render::LightParticleSystem& system);
    static double lookScale(const quonda::renderer::Mat4* m);
    void powerSwitch(bool on);
    bool listeningFrames_ = false;
    // The text of the frame hook's last reported failure.
    rt::String frameFailure_;
};

}  // namespace world
