#pragma once

#include <cstdint>

#include "quonda/ui/ScriptSkin.h"
#include "quonda/ui/scroll/ScrollUI.h"

namespace quonda::ui::scroll {

// A scroll-bar skin made of a script's object that answers the seven operations by name. It
// has no class of its own: by reflection it is a ScrollUI.
class ScriptScrollUI final : public ScrollUI {
public:
    explicit ScriptScrollUI(rt::Dynamic target);

    // True when the value answers all seven operations.
    static bool answers(const rt::Dynamic& v);

    bool isAlwaysVisible() override;
    double getWidth() override;
    double getMinKnobHeight() override;
    // Null when the script gives something other than a display object.
    rt::Ref<display::DisplayObject> createScrollbar(double height) override;
    rt::Ref<display::DisplayObject> createKnob() override;
    void setKnobHeight(const rt::Dynamic& knob, double height) override;
    double getDarkness(int32_t state) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    ScriptSkin skin_;
};

}  // namespace quonda::ui::scroll
