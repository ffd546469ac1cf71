#include "ui/GameScreen.h"

#include <cmath>

#include "quonda/lerp/LerpSprite.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "ui/GameScreenNode.h"
#include "ui/ShakeKeyframe.h"

namespace ui {

GameScreen::GameScreen(rt::Dynamic area_, rt::Dynamic player, rt::Dynamic controls_, int32_t index)
    : area(std::move(area_)), object(std::move(player)), playerIndex(index) {
    controls = std::move(controls_);
    // Display objects on the screen find it through their parent.
    sprite = rt::make<GameScreenNode>(this);
}

GameScreen::~GameScreen() {
    if (auto* node = dynamic_cast<GameScreenNode*>(sprite.get()); node && node->screen == this) node->screen = nullptr;
}

double GameScreen::set_offsetZ(double v) {
    offsetZ = std::fabs(v) < 0.01 ? 0.01 : v;
    return offsetZ;
}

void GameScreen::shake(double n, double amplitude, double duration, const rt::Dynamic& onComplete, bool absolute) {
    const double z0 = offsetZ;
    auto* target = rt::checkNotNull(sprite.get())->getChildAt(0).get();
    auto* lerpSprite = dynamic_cast<quonda::lerp::LerpSprite*>(target);
    if (!lerpSprite) rt::invalidCast();
    auto done = rt::CapturingFunction::make(
        {rt::Dynamic(rt::Ref<GameScreen>(this)), onComplete},
        [z0](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* s = held[0].as<GameScreen>()) s->set_offsetZ(z0);
            if (!held[1].isNull()) rt::callFunction(rt::Dynamic(), held[1], rt::Args());
            return rt::Dynamic();
        },
        0);
    lerpSprite->lerp(rt::make<ShakeKeyframe>(n * 3.141592653589793, amplitude, z0, absolute), duration, done);
}

void GameScreen::addBlockingEvent(const rt::Dynamic& event) {
    if (event.isNull()) return;
    __blockingEvents->items.push_back(event);
    if (__blockingEvents->length() == 1) startBlockingEvent(event);
}

void GameScreen::finishBlockingEvent(const rt::Dynamic& event) {
    auto& queue = __blockingEvents->items;
    if (queue.empty() || queue.front().asObject() != event.asObject()) return;
    queue.erase(queue.begin());
    if (!queue.empty()) startBlockingEvent(queue.front());
}

// The event calls its onEnd with itself when it is done.
void GameScreen::startBlockingEvent(const rt::Dynamic& event) {
    rt::writeMember(event, "onEnd", rt::bindMethod(this, &GameScreen::finishBlockingEvent), true);
    rt::callMethod(event, "start", {});
}

void GameScreen::reflect(rt::ClassBuilder<GameScreen>& c) {
    c.name("ui.GameScreen")
        .parent<CameraScreen>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, int32_t>()
        .constant("NO_PLAYER", rt::Dynamic(NO_PLAYER))
        .field("area", &GameScreen::area)
        .field("object", &GameScreen::object)
        .field("playerIndex", &GameScreen::playerIndex)
        .field("gui", &GameScreen::gui)
        .fieldReadOnly("__blockingEvents", &GameScreen::__blockingEvents)
        .property("offsetZ", &GameScreen::offsetZ, nullptr, &GameScreen::set_offsetZ)
        .method("set_offsetZ", &GameScreen::set_offsetZ)
        .method("shake", &GameScreen::shake, {rt::Dynamic(), false})
        .method("getArea", &GameScreen::getArea)
        .method("setPlayer", &GameScreen::setPlayer)
        .method("addBlockingEvent", &GameScreen::addBlockingEvent)
        .method("finishBlockingEvent", &GameScreen::finishBlockingEvent)
        .method("hasBlockingEvent", &GameScreen::hasBlockingEvent);
}

}  // namespace ui
