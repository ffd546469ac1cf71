#pragma once

#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/Controls.h"
#include "runtime/Class.h"

namespace quonda::controls {

// The input hub: the keyboard's controls and binding table, and the adaptive controls that
// follow whichever device was used last (what single-player menus listen to). Devices and
// their bindings come with the input layer; the keyboard is the one device so far.
class ControlsHandler : public rt::RefObj {
    RT_CLASS(ControlsHandler)
public:
    static rt::Ref<ControlsHandler>& instance();

    rt::Ref<common::Settings> settings;
    // The keyboard's binding table (a ControlSettings), observable.
    rt::Ref<common::mutable_::Mutable> keyboardMapping;
    rt::Ref<Controls> keyboard;

    // Becomes the instance.
    explicit ControlsHandler(rt::Ref<common::Settings> settings = nullptr);

    // Made on first use, over the device in use.
    rt::Ref<Controls> get_adaptive();
    void releaseAll();
    // Reads the bindings again from the settings (the defaults where they hold none).
    void updateSettings();

private:
    rt::Ref<Controls> adaptive_;
};

}  // namespace quonda::controls
