#pragma once

#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda {
class IXml;
}

// Small helpers of the HUD that reach classes of the game's windows and sounds by name, so
// that the HUD does not depend on when those land.
namespace ui::hud {

// An item display for the screen and the item (either may be null); a plain container when
// the game's item display is not registered.
rt::Dynamic makeItemDisplay(const rt::Dynamic& screen, const rt::Dynamic& item);
// The game state of an area, or null.
rt::Dynamic gameStateOf(const rt::Dynamic& area);
// The global "help" definition when it is an XML view, else null.
rt::Ref<quonda::IXml> helpDefinition();
// The first "icon" element path of a help definition, or null.
rt::Dynamic firstIcon(const rt::Ref<quonda::IXml>& xml);
// Whether the definition has at least one child element of that name.
bool hasElement(const rt::Ref<quonda::IXml>& xml, const char* name);
// Stops an audio channel (null: nothing).
void stopChannel(const rt::Dynamic& channel);
// Plays a sound effect by id with the default options.
void playSound(const char* id);

}  // namespace ui::hud
