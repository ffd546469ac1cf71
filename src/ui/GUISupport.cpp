/*
 * Stateless helpers that let the HUD's code reach item displays, area state, the help definition
 * and sounds through plain or dynamic values. For the help icon, helpDefinition looks up the
 * shared definition and firstIcon takes its result, null included, so the two can be chained
 * without a check between them.
 */
#include "ui/GUISupport.h"

#include "platform/AudioChannel.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/sound/Sound.h"
#include "runtime/NativeIterator.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "ui/ItemDisplay.h"
#include "world/area/Area.h"
#include "world/items/Item.h"
#include "world/state/GameState.h"

namespace ui::hud {

rt::Dynamic makeItemDisplay(const rt::Dynamic& screen, const rt::Dynamic& item) {
    return rt::Dynamic(rt::make<ItemDisplay>(screen, item.asRef<world::Item>()));
}

rt::Dynamic gameStateOf(const rt::Dynamic& area) {
    auto* a = area.as<world::Area>();
    return a ? rt::Dynamic(a->state) : rt::Dynamic();
}

rt::Ref<quonda::eventscript::IXml> helpDefinition() {
    rt::Ref<rt::StringMap> vars = quonda::data::ModHandler::vars;
    if (!vars) return nullptr;
    return rt::Ref<quonda::eventscript::IXml>(vars->get(rt::String("help")).as<quonda::eventscript::IXml>());
}

rt::Dynamic firstIcon(const rt::Ref<quonda::eventscript::IXml>& xml) {
    if (!xml) return rt::Dynamic();
    return rt::NativeIterator::first(xml->elementPathsNamed(rt::String("icon")));
}

// A value that is not an audio channel is passed over just like null, so callers need not check
// the kind.
void stopChannel(const rt::Dynamic& channel) {
    if (auto* c = channel.as<platform::AudioChannel>()) c->stop();
}

void playSound(const char* id) {
    quonda::sound::Sound::play(rt::Dynamic(rt::String(id)));
}

}  // namespace ui::hud
