#pragma once

#include <cstdint>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/Event.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/transition/Transition.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/KeyRenderer.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/StringButton.h"
#include "runtime/Class.h"

namespace quonda::ui {
class Container;
class Tooltip;
}

namespace quonda::controls {
class ControlSettings;
}

namespace quonda::transition {

// The key-binding screen's list: its items are action names, each drawn as a button with
// the action's name and the glyph of its key. It edits a working copy of one binding table
// (keyboard and mouse, or pads) and hands it to the input hub only on accept.
class ControlsRenderer : public event::EventDispatcher, public ui::ListItemRenderer, public ui::ItemHandler {
    RT_CLASS(ControlsRenderer)
public:
    static constexpr const char* KEY_CHANGED = "key_changed";

    rt::Ref<common::mutable_::Mutable> controls;  // value: the working ControlSettings
    double width = 0;
    rt::Dynamic ui;
    double pad_x = 0;
    double pad_y = 0;
    bool isKeyboard = true;
    rt::Ref<ui::Container> container;

    ControlsRenderer(rt::Ref<ui::Container> container, double width, rt::Dynamic ui, double pad_x, double pad_y);

    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override;
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return pad_x + width; }
    double getHeight(const rt::Dynamic& item) override;
    void onSelect(const rt::Dynamic& item, const rt::Dynamic& button) override;
    void onHover(const rt::Dynamic&, const rt::Dynamic&) override {}
    bool isEnabled(const rt::Dynamic&) override { return true; }

    // Hands a copy of the working table to the hub and saves the bindings.
    void accept();
    // Refills the page shown with the hub's defaults.
    void reset();
    // Shows the other device's page, from the hub's table.
    void nextDevice();

    controls::ControlSettings& table();
    // Tells every row (key null) or one action's row what it shows now.
    void announce(const rt::Dynamic& key, const rt::Dynamic& value);
};

// "key_changed" of the binding screen: the action (null: every action) and its key now.
class ControlsKeyEvent : public event::Event {
    RT_CLASS(ControlsKeyEvent)
public:
    rt::Dynamic key;
    rt::Dynamic value;
    explicit ControlsKeyEvent(rt::String type = rt::String(), rt::Dynamic key = rt::Dynamic(),
                              rt::Dynamic value = rt::Dynamic());
};

// One action's row: the action's localised name and the glyph of its key.
class KeyButton : public ui::StringButton {
    RT_CLASS(KeyButton)
public:
    rt::Ref<ControlsRenderer> controls;
    rt::Ref<ui::KeyRenderer> key;
    // The key the glyph shows, or null.
    rt::Dynamic last;

    KeyButton(const rt::Ref<ControlsRenderer>& renderer, const rt::String& action, double x, double y, double width,
              double height, const rt::Dynamic& ui);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void keyChanged(event::Event* e);
};

// Waits, over the whole screen, for the next key, mouse button or pad input of the page
// shown and binds it to one action; another device's input, or 1000 frame units without
// any, ends the wait with no change.
class SetKey : public transition::Transition {
    RT_CLASS(SetKey)
public:
    static constexpr double TIMEOUT = 1000;
    // Above every other listener.
    static constexpr int32_t INPUT_PRIORITY = 1001;

    // How far below the middle of the screen the prompt stands: under the rows of the
    // key page, above its buttons.
    static constexpr double PROMPT_BELOW = 160;

    rt::Ref<ControlsRenderer> renderer;
    rt::String key;
    bool isInit = false;
    // "Press the new key for ...", shown while the modal waits.
    rt::Ref<ui::Tooltip> prompt;

    SetKey(rt::Ref<ui::Container> container, rt::Ref<ControlsRenderer> renderer, rt::String action);

    void destroy(event::Event* e) override;
    void handle_frame(event::Event* e) override;
    void onEmptySelect() override {}
    void cancel();
    void setKey(const rt::Dynamic& k);
    void _cancel();
    void keyUp(event::Event* e);
    void controllerUp(event::Event* e);
    void mouse_up(event::Event* e);

private:
    void listen(bool on);
    void showPrompt();
    // Lets the keyboard's controls see the release the wait takes.
    static void releaseInControls(const rt::Dynamic& key);
};

}  // namespace quonda::transition
