/*
 * Builds a container that draws the background rectangle itself and holds the text as its child,
 * giving the text the rectangle to resize.
 */
#include "quonda/console/DebugInfo.h"

#include "quonda/console/DebugInfoText.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/display/RectangleDisplayable.h"
#include "runtime/ClassBuilder.h"

namespace quonda::console {

DebugInfo::DebugInfo(const rt::Ref<rt::ArrayObj>& watch, const rt::Ref<DeveloperConsole>& console)
    : display::DisplayObjectContainer(rt::make<display::RectangleDisplayable>(DeveloperConsole::BACKGROUND).get()) {
    // The reference made for the base constructor is gone by now, so the rectangle is fetched back
    // from displayable.
    rt::Ref<display::RectangleDisplayable> bg(dynamic_cast<display::RectangleDisplayable*>(displayable.object()));
    addChild(rt::make<DebugInfoText>(watch, console, bg).get());
}

void DebugInfo::reflect(rt::ClassBuilder<DebugInfo>& c) {
    c.name("com.brellwick.quonda._DeveloperConsole.DebugInfo").parent<display::DisplayObjectContainer>();
}

}  // namespace quonda::console
