#pragma once

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ArrayObj.h"

namespace quonda::console {

class DeveloperConsole;

// The debug overlay's panel in the top left corner: a half-transparent black background
// fitted to the text that measures and refreshes itself (DebugInfoText).
class DebugInfo : public display::DisplayObjectContainer {
    RT_CLASS(DebugInfo)
public:
    DebugInfo(const rt::Ref<rt::ArrayObj>& watch, const rt::Ref<DeveloperConsole>& console);
};

}  // namespace quonda::console
