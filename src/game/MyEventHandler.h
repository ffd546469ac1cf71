#pragma once

#include <cstdint>

#include "quonda/EventHandler.h"

namespace game {

// The handler every event script of the game runs in (the game root's handler factory
// makes it). It gives each chain the locals isKeyboard, state, container, gui, player and
// setTexture, and runs the game's own nodes: achievement, blockingEvent, closeWindows,
// dialogue, gameOver, newGame, save, sound and title. Every other node goes to the
// engine's handler. Main thread only.
class MyEventHandler : public quonda::EventHandler {
    RT_CLASS(MyEventHandler)
public:
    rt::Dynamic container;  // the display container the script runs on

    MyEventHandler(rt::Dynamic container, rt::Dynamic nodes, rt::Dynamic thisValue, rt::Dynamic onComplete,
                   rt::Ref<rt::StringMap> vars);

    bool handleNode(const rt::Ref<platform::Xml>& element) override;
    rt::Dynamic getContainer() override { return container; }

    // Whether the controls behind the container are the keyboard's.
    bool isKeyboard();
    // Scripts call it as setTexture: sets the local name = value (when name is set), then
    // draws the display description xml into image.
    void _setTexture(const rt::Dynamic& image, const rt::Dynamic& xml, const rt::Dynamic& name,
                     const rt::Dynamic& value);
    // The window of a typed "window" node: "menu" puts the pause menu on the container
    // (paused unless the node says paused="false") and gives null; other types give null.
    rt::Dynamic createTypedWindow(const rt::String& type, const rt::Ref<platform::Xml>& node, bool modal);

protected:
    // The dialogue window of a "dialogue" node, or null when it makes none; the adventure
    // layer builds it. A modal dialogue resumes the chain itself when it closes.
    virtual rt::Dynamic showDialogue(const rt::Ref<platform::Xml>& node, bool modal, int32_t index);

private:
    bool achievementNode(const rt::Ref<platform::Xml>& element);
    bool blockingEventNode(const rt::Ref<platform::Xml>& element);
    bool closeWindowsNode();
    bool dialogueNode(const rt::Ref<platform::Xml>& element);
    bool darkenThen(bool toTitle);
    bool newGameNode(const rt::Ref<platform::Xml>& element);
    bool saveNode();
    bool soundNode(const rt::Ref<platform::Xml>& element);
    // This handler's handleNext as a function value, for whatever ends a wait.
    rt::Dynamic resume();
};

}  // namespace game
