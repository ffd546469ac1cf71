#include "ui/GameScreen.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

namespace ui {

GameScreen::GameScreen(rt::Dynamic area_, rt::Dynamic player, rt::Dynamic controls_, int32_t index)
    : area(std::move(area_)), object(std::move(player)), playerIndex(index) {
    controls = std::move(controls_);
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
        .method("getArea", &GameScreen::getArea)
        .method("setPlayer", &GameScreen::setPlayer)
        .method("addBlockingEvent", &GameScreen::addBlockingEvent)
        .method("finishBlockingEvent", &GameScreen::finishBlockingEvent)
        .method("hasBlockingEvent", &GameScreen::hasBlockingEvent);
}

}  // namespace ui
