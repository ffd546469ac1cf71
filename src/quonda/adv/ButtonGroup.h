#pragma once

#include <cstdint>

#include "quonda/ui/Clickable.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace script {
class Locals;
}

namespace quonda::eventscript {
class IXml;
}

namespace quonda::ui {
class Button;
}

namespace quonda::adv {

class AdvXMLWindow;
class ButtonData;

// A row of buttons that the window's focus treats as one clickable. Left and right move the
// group's selected button, confirm presses it; with the pointer each button reacts on its
// own and a release on a button selects and presses it.
class ButtonGroup : public ui::Clickable {
    RT_CLASS(ButtonGroup)
public:
    // One ButtonData per enabled button, in document order.
    rt::Ref<rt::ArrayObj> buttons;
    int32_t selected = 0;
    rt::Ref<AdvXMLWindow> window;

    ButtonGroup(const rt::Dynamic& container, const rt::Dynamic& addElement, const rt::Ref<eventscript::IXml>& xml,
                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                const rt::Ref<AdvXMLWindow>& window);

    void unhoverAll();
    void onHover(bool hover, bool fromPointer) override;
    bool onClick() override;
    void onPress(bool fromPointer) override;
    void onRelease(bool fromPointer) override;
    bool onMove(int32_t dx, int32_t dy) override;
    void setSelected(int32_t index);
    void releaseMouse(const rt::Ref<ui::Button>& button, const rt::Dynamic& event);

private:
    ButtonData* record(int32_t index) const;
    ButtonData* current() const { return record(selected); }
    void addButton(const rt::Dynamic& container, const rt::Dynamic& addElement, const rt::Ref<eventscript::IXml>& xml,
                   const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
};

}  // namespace quonda::adv
