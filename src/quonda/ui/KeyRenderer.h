#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// Shows the input bound to one action of a bindings value (the key, mouse button or pad
// button glyph, WIDTH pixels wide), or the shared localised "none" when nothing is bound,
// and redraws whenever the bindings change while it is on a stage.
class KeyRenderer : public display::DisplayObjectContainer {
    RT_CLASS(KeyRenderer)
public:
    static int32_t WIDTH;
    static rt::Dynamic NONE;

    rt::String key;
    rt::Ref<common::mutable_::Mutable> controls;
    bool no_arrow = false;

    KeyRenderer(const rt::String& key, const rt::Ref<common::mutable_::Mutable>& controls, bool no_arrow = false);

    void init(event::Event* e);
    void destroy(event::Event* e);
    void changeControls(const rt::Ref<common::mutable_::Mutable>& controls);
    virtual void update(event::Event* e);
    void drawKey(const rt::Dynamic& input);
    static void makeNone();

private:
    // The width of one cell of the key sheet; 0 while there is no sheet.
    static double tileWidth();
    void show(const rt::Dynamic& drawable);
    void showInput(const rt::Dynamic& input);
};

}  // namespace quonda::ui
