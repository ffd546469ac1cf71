/*
 * Keeps a camera, an area renderer and a HUD in step with one world object and draws the object's
 * area from its eye. initScreen listens for the object's "added" event, and area_changed then
 * swaps the renderer when the object stands in another area. setArea drops the object in favour of
 * a free camera, while setPlayer replaces the player in the game state's local slot and rebuilds
 * object and HUD around it. A frame places the camera, renders the area, draws the layers and
 * tests for water, in that order. Blocking events wait in a queue whose head is the running one.
 */
#include "ui/GameScreen.h"

#include <cmath>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "platform/Framebuffer.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/FrameOutput.h"
#include "render/GameRoot.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"
#include "ui/GUI.h"
#include "ui/Selection.h"
#include "ui/ShakeKeyframe.h"
#include "world/area/Area.h"
#include "world/items/Item.h"
#include "world/objects/Object.h"
#include "world/objects/Player.h"
#include "world/state/CompleteQuest.h"
#include "world/state/GameState.h"
#include "world/state/QuestInfo.h"

namespace ui {

namespace {

// The reported position is fixed to setPlayer, so a call from another method would be logged under
// the wrong name.
void trace(const char* text) {
    quonda::common::TraceOutput::trace(
        rt::Dynamic(rt::String(text)),
        quonda::common::TraceOutput::position("ui/GameScreen.cpp", 0, "GameScreen", "setPlayer"));
}

world::Area* areaOf(const render::AreaRenderer* r) {
    return r ? r->area.as<world::Area>() : nullptr;
}

// Compares by identity, not by value. A null list and a missing object both give size_t(-1), which
// callers must test for before using the result as an index.
size_t indexIn(const rt::Ref<rt::ArrayObj>& list, const void* object) {
    if (!list) return size_t(-1);
    for (size_t i = 0; i < list->items.size(); ++i)
        if (list->items[i].asObject() == object) return i;
    return size_t(-1);
}

}  // namespace

GameScreen::GameScreen(rt::Dynamic area, rt::Dynamic object_, rt::Dynamic controls_, int32_t index)
    : CameraScreen(std::move(controls_), rt::Dynamic()), playerIndex(index), object(std::move(object_)) {
    // Bound once and kept, so that listenToObject removes the very listener it added. Nothing is
    // registered yet; that waits for initScreen.
    areaChangedListener = rt::bindMethod(this, &GameScreen::area_changed);
    showArea(area);
    // The view layer: its colour grades the 3D picture, its tweens carry the shake.
    addChild(rt::make<quonda::lerp::LerpSprite>().get());
    if (!object.isNull()) {
        gui = rt::Dynamic(rt::make<GUI>(object.asRef<world::Object>(), rt::Ref<GameScreen>(this), nullptr));
        // The camera starts on the eye without the shake offset; drawScreen adds the offset from
        // the first frame on.
        placeEye(false);
        if (gui.as<quonda::display::DisplayObject>()) addDisplay(gui, OVER_VIEW);
    }
    camera->set_zNear(0.0625);
    camera->set_zFar(200);
}

// Sets area and areaView together, so scripts reading area see what the renderer shows. It neither
// initialises nor destroys an area: callers that own the old one must destroy it first, while
// areaView still leads to it.
void GameScreen::showArea(const rt::Dynamic& shown) {
    area = shown;
    if (shown.isNull()) {
        areaView = nullptr;
        return;
    }
    areaView = rt::make<render::AreaRenderer>(shown, render::GameRoot::shaders(), render::GameRoot::deferred());
}

rt::Dynamic GameScreen::getArea() {
    render::AreaRenderer* r = areaView.get();
    return r ? r->area : rt::Dynamic();
}

// Chains the eye transform onto the body's: position is Rb * pe + pb. With an unrotated body at
// (10, 4, 2) and an eye at (0, 0, 1.6) the camera lands at (10, 4, 3.6), or at z 3.61 with an
// offset of 0.01. Without an object, body or camera nothing moves.
void GameScreen::placeEye(bool withOffset) {
    auto* o = object.as<world::BaseObject>();
    if (!o || !o->body || !camera) return;
    const rt::Ref<physics::Vec3> pb = o->body->getPosition();
    const rt::Ref<physics::Mat3> rb = o->body->getRotation();
    const physics::Transform* eye = o->eye_.get();
    const physics::Vec3 zero;
    const physics::Mat3 one;
    // The eye's position and rotation fall back separately, so an eye may have one without the
    // other.
    const physics::Vec3& pe = eye && eye->position ? *eye->position : zero;
    const physics::Mat3& re = eye && eye->rotation ? *eye->rotation : one;
    const physics::Mat3& m = *rb;
    const double b[3][3] = {{m.e00, m.e01, m.e02}, {m.e10, m.e11, m.e12}, {m.e20, m.e21, m.e22}};
    const double e[3][3] = {{re.e00, re.e01, re.e02}, {re.e10, re.e11, re.e12}, {re.e20, re.e21, re.e22}};
    const double px = b[0][0] * pe.x + b[0][1] * pe.y + b[0][2] * pe.z + pb->x;
    const double py = b[1][0] * pe.x + b[1][1] * pe.y + b[1][2] * pe.z + pb->y;
    const double pz = b[2][0] * pe.x + b[2][1] * pe.y + b[2][2] * pe.z + pb->z;
    // Rows 1 and 2 of Rb * Re: the camera's look and up vectors.
    auto row = [&](int i, int j) { return b[i][0] * e[0][j] + b[i][1] * e[1][j] + b[i][2] * e[2][j]; };
    camera->set_x(px);
    camera->set_y(py);
    camera->set_z(withOffset ? pz + offsetZ : pz);
    quonda::renderer::Basis* basis = camera->rotation.get();
    if (basis && basis->v && basis->w) {
        basis->v->set(row(1, 0), row(1, 1), row(1, 2), 1);
        basis->w->set(row(2, 0), row(2, 1), row(2, 2), 1);
    }
    // The look and up vectors are written straight into the basis, so the matrices that depend on
    // them are marked stale by hand.
    camera->dirty |= quonda::renderer::Camera::VIEW | quonda::renderer::Camera::INVERSE;
}

// Runs the event in the area the object stands in, which need not be the one shown. A free camera
// or an object outside any area runs nothing.
void GameScreen::runAreaEvent(const char* name) {
    auto* o = object.as<world::BaseObject>();
    if (!o || !o->area) return;
    o->area->runEvent(rt::String(name), rt::Dynamic(), rt::String("object"), object);
}

// Works on the current object, so it has to be called with false before object is reassigned, or
// the old object would go on calling this screen.
void GameScreen::listenToObject(bool listen) {
    auto* o = object.as<world::BaseObject>();
    if (!o) return;
    if (listen)
        o->addEventListener(rt::String("added"), areaChangedListener, 999);
    else
        o->removeEventListener(rt::String("added"), areaChangedListener);
}

void GameScreen::initScreen(const rt::Dynamic& container) {
    runAreaEvent("screenEnter");
    CameraScreen::initScreen(container);
    listenToObject(true);
    // The object may have changed area before the listener was in place; this catches up with such
    // a move and does nothing if the shown area is still right.
    area_changed();
}

void GameScreen::destroyScreen(const rt::Dynamic& container) {
    CameraScreen::destroyScreen(container);
    // The listener and the area are released while object and areaView are still set, since both
    // steps find their target through these fields.
    listenToObject(false);
    if (area_init) destroyShownArea();
    object = rt::Dynamic();
    showArea(rt::Dynamic());
    gui = rt::Dynamic();
    camera = nullptr;
}

void GameScreen::destroyShownArea() {
    if (auto* a = areaOf(areaView.get())) a->destroy();
}

void GameScreen::area_changed(const rt::Dynamic&) {
    auto* o = object.as<world::BaseObject>();
    // An object that is in no area leaves the last one on show. The same area again is ignored, so
    // repeated "added" events do not rebuild the renderer or repeat the screen events.
    if (!o || !o->area || o->area.get() == areaOf(areaView.get())) return;
    // The old area gets its exit event while it is still the shown one and before it may be
    // destroyed.
    if (auto* shown = areaOf(areaView.get()))
        shown->runEvent(rt::String("screenExit"), rt::Dynamic(), rt::String("object"), object);
    if (area_init) destroyShownArea();
    showArea(rt::Dynamic(o->area));
    // The new area came with the object and was not initialised here, so this screen must not
    // destroy it later.
    area_init = false;
    runAreaEvent("screenEnter");
}

void GameScreen::setArea(const rt::Dynamic& area) {
    auto* a = area.as<world::Area>();
    if (!a || a == areaOf(areaView.get())) return;
    // Holds the new area through the calls below, which run other code and may drop references to
    // it.
    rt::Ref<world::Area> keep(a);
    // A followed object would pull the screen back to its own area at its next "added" event, so
    // it is let go first.
    if (!object.isNull()) setObject(rt::Dynamic());
    if (area_init) destroyShownArea();
    showArea(area);
    // Ownership is read before init changes the flag. An area that was already initialised gives
    // false and outlives the screen; one started here gives true and is destroyed on the next
    // switch.
    area_init = !a->isInit;
    if (area_init) a->init();
}

void GameScreen::setObject(const rt::Dynamic& next) {
    if (next.asObject() == object.asObject()) return;
    // A value of the wrong type is refused before any listener or field changes. Null is allowed
    // and frees the camera, with the area staying on show.
    if (!next.isNull() && !next.as<world::BaseObject>()) rt::invalidCast();
    listenToObject(false);
    object = next;
    if (!object.isNull()) {
        listenToObject(true);
        // The object was probably added to its area long before the listener was, so the area is
        // checked at once instead of at the next event.
        area_changed();
    }
    if (const rt::Ref<GUI> hud = gui.asRef<GUI>()) hud->updateSelection();
}

void GameScreen::setGUI(const rt::Dynamic& player, const rt::Dynamic& eye) {
    if (auto* old = gui.as<quonda::display::DisplayObject>()) old->remove();
    gui = rt::Dynamic();
    // A null player only takes the old HUD away.
    if (player.isNull()) return;
    const auto hud =
        rt::make<GUI>(player.asRef<world::Object>(), rt::Ref<GameScreen>(this), eye.asRef<world::Object>());
    gui = rt::Dynamic(hud);
    addDisplay(gui, OVER_VIEW);
    // The screen's resize reaches just the HUD present at that moment, so a new one is laid out
    // here.
    hud->resize();
}

void GameScreen::setPlayer(const rt::Dynamic& value) {
    if (value.isNull()) {
        trace("Warning: Cannot set player to null.");
        return;
    }
    rt::Ref<world::Player> player = value.asRef<world::Player>();
    if (!player) rt::invalidCast();
    auto* shown = areaOf(areaView.get());
    rt::Ref<world::GameState> state = shown ? shown->state : nullptr;
    // The index must name an existing slot. NO_PLAYER is 127, so such a screen stops here unless
    // the game has at least 128 local players.
    if (!state || !state->localPlayers || playerIndex < 0 || playerIndex >= state->localPlayers->length()) return;
    const size_t i = indexIn(state->localPlayers, player.get());
    if (i == size_t(playerIndex)) return;
    // A player in another local slot or in the remote list is refused, so one player is not driven
    // from two places.
    if (i != size_t(-1) || indexIn(state->remotePlayers, player.get()) != size_t(-1)) {
        trace("Warning: Cannot set player to a currently in use player!");
        return;
    }
    if (indexIn(state->players, player.get()) == size_t(-1)) state->addPlayer(player);
    // This copy keeps the outgoing player alive after its slot is overwritten, as its eye and
    // transform are still needed below.
    const rt::Dynamic oldValue = state->localPlayers->items[size_t(playerIndex)];
    auto* old = oldValue.as<world::Player>();
    rt::Ref<world::Area> oldArea = old ? old->area : nullptr;
    // Screen and HUD let go of the old player before it leaves its area, and take the new one only
    // once it has been placed.
    setObject(rt::Dynamic());
    setGUI(rt::Dynamic(), rt::Dynamic());
    if (oldArea) oldArea->remove(rt::Ref<world::BaseObject>(old));
    if (old && state->host.get() == old) state->host = player;
    state->localPlayers->items[size_t(playerIndex)] = value;
    // A player already in an area stays where it is. Otherwise area_id is tried first: with 3
    // areas, ids 0 to 2 can match, while 3 or -1 falls through to the old player's place.
    if (!player->area) {
        // An area number that names no area of the game counts as none: the new player
        // takes the old one's place rather than standing in no area at all.
        world::Area* own = nullptr;
        if (player->area_id >= 0 && state->areas && player->area_id < state->areas->length())
            own = state->areas->items[size_t(player->area_id)].as<world::Area>();
        if (own) {
            own->add(rt::Ref<world::BaseObject>(player));
        } else if (oldArea) {
            // Eye and transform are copied before add, so the area receives the player already in
            // position.
            if (old && old->eye_) player->setEyeTransform(old->eye_, false, false);
            if (old) player->setTransform(old->getTransformCopy());
            oldArea->add(rt::Ref<world::BaseObject>(player));
        }
    }
    setObject(value);
    setGUI(value, rt::Dynamic());
    if (!state->completeQuests) return;
    // Iterates over a copy, because fire receives the state and may change its list. Only this
    // player's own quests run again; global ones are skipped.
    for (const rt::Dynamic& record : std::vector<rt::Dynamic>(state->completeQuests->items)) {
        auto* done = record.as<world::CompleteQuest>();
        if (done && done->player == player && done->quest && !done->quest->global) done->fire(state);
    }
}

rt::Dynamic GameScreen::getCursor() {
    auto* hud = gui.as<GUI>();
    return hud ? rt::Dynamic(hud->cursorItem) : rt::Dynamic();
}

void GameScreen::resize(int32_t width, int32_t height) {
    CameraScreen::resize(width, height);
    if (const rt::Ref<GUI> hud = gui.asRef<GUI>()) hud->resize();
}

double GameScreen::set_offsetZ(double v) {
    // The sign is lost inside the dead zone: -0.004 becomes 0.01, while -0.5 stays -0.5.
    offsetZ = std::fabs(v) < 0.01 ? 0.01 : v;
    return offsetZ;
}

void GameScreen::shake(double n, double amplitude, double duration, const rt::Dynamic& onComplete, bool absolute) {
    const double z0 = offsetZ;
    auto* lerpSprite = dynamic_cast<quonda::lerp::LerpSprite*>(viewLayer());
    if (!lerpSprite) rt::invalidCast();
    auto done = rt::CapturingFunction::make(
        {rt::Dynamic(rt::Ref<GameScreen>(this)), onComplete},
        [z0](const std::vector<rt::Dynamic>& held, rt::Args) {
            // The offset is restored before onComplete runs, so a callback that starts another
            // shake takes the resting offset as its base.
            if (auto* s = held[0].as<GameScreen>()) s->set_offsetZ(z0);
            if (!held[1].isNull()) rt::callFunction(rt::Dynamic(), held[1], rt::Args());
            return rt::Dynamic();
        },
        0);
    // Each half-wave is pi radians, so n = 3 gives an end angle of about 9.42.
    lerpSprite->lerp(rt::make<ShakeKeyframe>(n * 3.141592653589793, amplitude, z0, absolute), duration, done);
}

void GameScreen::drawScreen(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) {
    auto* shown = areaOf(areaView.get());
    auto drawLayers = [&] {
        quonda::display::ScissorSprite::setScissor(g, bounds.get());
        renderChildren(g, blend);
        quonda::display::ScissorSprite::setScissor(g, nullptr);
    };
    // With no initialised area or no camera the layers are still drawn, but the water test is
    // skipped and in_water keeps its value.
    if (!shown || !shown->isInit || !camera) {
        drawLayers();
        return;
    }
    if (object.isNull()) {
        const double z = camera->z;
        // A free camera has no eye to be reset to, so just the change of offset is applied, at
        // half weight. With z 10 and the offset going from 0.01 to 0.21, z becomes 10.2 * 0.5 + 10
        // * 0.5 = 10.1. An unchanged offset leaves z alone.
        camera->set_z((z + offsetZ - oldOffZ) * 0.5 + z * 0.5);
        oldOffZ = offsetZ;
    } else {
        placeEye(true);
    }
    bool sawWater = false;
    auto* view = viewLayer();
    if (g && view) {
        // The chunk renderer's viewer: what the visibility modes 4 and up compare against.
        render::MyChunkRenderer::viewer = object;
        quonda::renderer::ColorMatrix* colour = view->getWorldColor();
        auto* hud = gui.as<GUI>();
        const rt::Dynamic selection = hud ? rt::Dynamic(hud->selection) : rt::Dynamic();
        sawWater = areaView->render(rt::Dynamic(render::FrameOutput::of(g)), camera.get(),
                                                             colour, selection, rt::Dynamic(bounds));
        render::MyChunkRenderer::viewer = rt::Dynamic();
    }
    drawLayers();
    checkWater(sawWater);
}

// Tests a point near the near plane, and only if the render reported water. With zNear 0.0625, a
// level look along x and the camera at z 2, the point lies 0.0625 ahead at z 1.9375; looking
// straight up it stays at z 2.
void GameScreen::checkWater(bool sawWater) {
    bool inWater = false;
    if (sawWater && camera && camera->rotation) {
        // One point is reused for all calls and screens, so its content is valid only until the
        // next call.
        static quonda::renderer::Point& dir = *new quonda::renderer::Point();
        camera->rotation->getDir(&dir);
        const double n = camera->zNear;
        if (auto* shown = areaOf(areaView.get()))
            inWater = shown->inWater(camera->x + n * dir.x, camera->y + n * dir.y, camera->z + n * (dir.z - 1));
    }
    if (inWater == in_water) return;
    // Stored before the event runs, so a handler that reads in_water sees the new state, and the
    // event fires once per change.
    in_water = inWater;
    // Going under runs "exitWater", coming out "enterWater".
    if (auto* o = object.as<world::Object>())
        o->runEvent(rt::Dynamic(rt::Ref<GameScreen>(this)), rt::String(inWater ? "exitWater" : "enterWater"));
}

// An event that has to wait behind another is announced to the game, whoever queued it.
void GameScreen::addBlockingEvent(const rt::Dynamic& event) {
    if (event.isNull()) return;
    if (!blockingEvents) blockingEvents = rt::make<rt::ArrayObj>();
    // Queued before it is started, so an event that ends inside its own start is found at the head
    // and removed.
    blockingEvents->items.push_back(event);
    if (blockingEvents->length() == 1) {
        startBlockingEvent(event);
        return;
    }
    rt::Ref<quonda::adv::AdvApp> app = quonda::adv::AdvApp::getInstance();
    // Without a running game the announcement is dropped, but the event stays queued.
    if (rt::Ref<world::GameState> game = app ? app->getLocalState().asRef<world::GameState>() : nullptr)
        game->runEvent(rt::Dynamic(rt::Ref<GameScreen>(this)), rt::String("blockingEventQueued"), rt::Dynamic(),
                       rt::String("event"), event);
}

void GameScreen::finishBlockingEvent(const rt::Dynamic& event) {
    if (!blockingEvents) return;
    auto& queue = blockingEvents->items;
    // Only the head may end. With A, B and C queued, A's end removes it and starts B; a second end
    // from A then finds B in front and is ignored.
    if (queue.empty() || queue.front().asObject() != event.asObject()) return;
    queue.erase(queue.begin());
    if (!queue.empty()) startBlockingEvent(queue.front());
}

// The event calls its onEnd with itself when it is done. By name: a script may queue any
// object that has start and onEnd.
void GameScreen::startBlockingEvent(const rt::Dynamic& event) {
    // The callback is set before start, so an event that ends at once still advances the queue.
    rt::writeMember(event, "onEnd", rt::bindMethod(this, &GameScreen::finishBlockingEvent), true);
    rt::callMethod(event, "start", {});
}

void GameScreen::traverse(rt::Tracer& t) {
    // This field is not registered in reflect, so it is reported here and dropped in
    // clearReferences by hand.
    t(areaChangedListener);
    CameraScreen::traverse(t);
}

void GameScreen::clearReferences() {
    areaChangedListener = rt::Dynamic();
    CameraScreen::clearReferences();
}

// Scripts can read area, object and gui but must change them through the setters, which keep
// renderer, listener and HUD in step. The defaults given for shake repeat those of its declaration
// and have to match them.
void GameScreen::reflect(rt::ClassBuilder<GameScreen>& c) {
    c.name("ui.GameScreen")
        .parent<CameraScreen>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, int32_t>()
        .constant("NO_PLAYER", rt::Dynamic(NO_PLAYER))
        .staticFieldReadOnly("__self", &render::MyChunkRenderer::viewer)
        .field("playerIndex", &GameScreen::playerIndex)
        .fieldReadOnly("area", &GameScreen::area)
        .fieldReadOnly("object", &GameScreen::object)
        .fieldReadOnly("gui", &GameScreen::gui)
        .property("offsetZ", &GameScreen::offsetZ, nullptr, &GameScreen::set_offsetZ)
        .field("oldOffZ", &GameScreen::oldOffZ)
        .fieldReadOnly("__area_init", &GameScreen::area_init)
        .fieldReadOnly("in_water", &GameScreen::in_water)
        .fieldReadOnly("__blockingEvents", &GameScreen::blockingEvents)
        .method("set_offsetZ", &GameScreen::set_offsetZ)
        .method("shake", &GameScreen::shake, {rt::Dynamic(), false})
        .method("getArea", &GameScreen::getArea)
        .method("setArea", &GameScreen::setArea)
        .method("setObject", &GameScreen::setObject)
        .method("setGUI", &GameScreen::setGUI)
        .method("setPlayer", &GameScreen::setPlayer)
        .method("area_changed", &GameScreen::area_changed, {rt::Dynamic()})
        .method("getCursor", &GameScreen::getCursor)
        .method("addBlockingEvent", &GameScreen::addBlockingEvent)
        .method("finishBlockingEvent", &GameScreen::finishBlockingEvent)
        .method("hasBlockingEvent", &GameScreen::hasBlockingEvent)
        .method("render", &GameScreen::render);
}

}  // namespace ui
