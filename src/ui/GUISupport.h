#pragma once

#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::eventscript {
class IXml;
}

// Small helpers of the HUD: item displays, the help definition, sounds.
namespace ui::hud {

// An item display for the screen and the item (either may be null; an item of another kind
// counts as none).
rt::Dynamic makeItemDisplay(const rt::Dynamic& screen, const rt::Dynamic& item);
// The game state of an area, or null.
rt::Dynamic gameStateOf(const rt::Dynamic& area);
// The global "help" definition when it is an XML view, else null.
rt::Ref<quonda::eventscript::IXml> helpDefinition();
// The first "icon" element path of a help definition, or null.
rt::Dynamic firstIcon(const rt::Ref<quonda::eventscript::IXml>& xml);
// Stops an audio channel (null: nothing).
void stopChannel(const rt::Dynamic& channel);
// Plays a sound effect by id with the default options.
void playSound(const char* id);

}  // namespace ui::hud
