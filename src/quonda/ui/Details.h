#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/Class.h"

namespace quonda::ui {

class Container;

// A side panel of a fixed width that shows one object's information; hidden while it
// shows nothing. The drawing of the information comes with the widgets; so far the panel
// keeps what it shows and its height.
class Details : public display::DisplayObjectContainer {
    RT_CLASS(Details)
public:
    rt::Ref<Container> container;
    int32_t width = 0;
    int32_t height = 0;
    bool visible = false;
    rt::Dynamic info;
    rt::Dynamic extra;

    Details(rt::Ref<Container> container, int32_t width);

    void setInfo(const rt::Dynamic& info, const rt::Dynamic& extra = rt::Dynamic());
};

}  // namespace quonda::ui
