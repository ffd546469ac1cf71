#pragma once

#include <cstdint>

#include "quonda/display/DisplayObject.h"
#include "runtime/ArrayObj.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::display {
class RectangleDisplayable;
}

namespace quonda::event {
class Event;
}

namespace quonda::console {

class DeveloperConsole;

// The debug overlay's text: the frame rate over the last second, the memory in use and the
// value of each of the console's watch expressions, refreshed every frame while it is on
// the stage; its background follows the text's height.
class DebugInfoText : public display::DisplayObject {
    RT_CLASS(DebugInfoText)
public:
    // Times (seconds) of the frames of the last second, oldest first.
    rt::Ref<rt::ArrayObj> times = rt::makeArray();
    // The console's own watch list, not a copy.
    rt::Ref<rt::ArrayObj> watch;
    rt::Ref<DeveloperConsole> console;
    // The text height the background was last fitted to.
    int32_t _height = 0;
    rt::Ref<display::RectangleDisplayable> bg;
    rt::Ref<common::mutable_::Mutable> text;

    // The memory figure shown, in bytes: the console's, unless a test puts a fixed one here.
    static double (*memoryInUse)();

    DebugInfoText(const rt::Ref<rt::ArrayObj>& watch, const rt::Ref<DeveloperConsole>& console,
                  const rt::Ref<display::RectangleDisplayable>& bg);

    // On the stage: refreshes at once and then every frame.
    void init(event::Event* e);
    void destroy(event::Event* e);
    void update(event::Event* e);
};

}  // namespace quonda::console
