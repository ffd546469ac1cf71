#pragma once

#include <cstdint>

#include "quonda/adv/AdvEventHandler.h"

namespace game {

// The handler every event script of the game runs in (the game root's handler factory
// makes it). It gives each chain the locals isKeyboard, state, container, gui, player and
// setTexture, and runs the game's own nodes: achievement, blockingEvent, closeWindows,
// dialogue, gameOver, newGame, save, sound (positional) and title. Every other node goes
// to the adventure layer's handler. Main thread only.
class MyEventHandler : public quonda::adv::AdvEventHandler {
    RT_CLASS(MyEventHandler)
public:
    MyEventHandler(rt::Dynamic container, rt::Dynamic nodes, rt::Dynamic thisValue, rt::Dynamic onComplete,
                   rt::Ref<rt::StringMap> vars);

    bool handleNode(const rt::Ref<platform::Xml>& element) override;

    // Whether the controls behind the container are the keyboard's.
    bool isKeyboard();
    // Scripts call it as setTexture: sets the local name = value (when name is set), then
    // draws the display description xml into image.
    void _setTexture(const rt::Dynamic& image, const rt::Dynamic& xml, const rt::Dynamic& name,
                     const rt::Dynamic& value);
    // The window of a typed "window" node: "menu" puts the pause menu on the container
    // (paused unless the node says paused="false") and gives null; other types are the
    // adventure layer's.
    rt::Dynamic createTypedWindow(const rt::String& type, const rt::Ref<platform::Xml>& node, bool modal) override;
    // The adventure layer's choice window, as the game's MyChoice: it also tells the mods'
    // "selectChoice" hook of each selection.
    rt::Dynamic makeChoice(const rt::Dynamic& container, const rt::Dynamic& dialogue,
                           const rt::Ref<platform::Xml>& node, const rt::Ref<rt::ArrayObj>& labels,
                           const rt::Ref<rt::ArrayObj>& tooltips, const rt::Ref<rt::ArrayObj>& actions, int32_t width,
                           int32_t count, bool closeable, double halign, double valign, int32_t layer) override;
    // The game's own XML window class, ui::MyXMLWindow.
    rt::Dynamic createXmlWindow(const rt::Dynamic& container, const rt::Dynamic& ui,
                                const rt::Ref<quonda::eventscript::IXml>& xml, const rt::Dynamic& params, bool animate,
                                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                bool modal) override;

private:
    bool achievementNode(const rt::Ref<platform::Xml>& element);
    bool blockingEventNode(const rt::Ref<platform::Xml>& element);
    bool closeWindowsNode();
    bool dialogueNode(const rt::Ref<platform::Xml>& element);
    bool darkenThen(bool toTitle);
    bool newGameNode(const rt::Ref<platform::Xml>& element);
    bool saveNode();
    bool soundNode(const rt::Ref<platform::Xml>& element);
};

}  // namespace game
