#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"
#include "ui/CameraScreen.h"

namespace quonda::display {
class DisplayObjectContainer;
}

namespace ui {

class MenuOptions;

// The title or game-over screen: a live background area (its renderer, or none) with the
// title definition's buttons and script events over it, and on the title screen the
// version line of the core data pack and its message line.
//
// The option lists of the title menu's "menu" sub-menu: option ids and, in a parallel list, the function
// each runs with the menu's container (null: the menu's own handling of that id). Data adds
// options, which are inserted at position 1, right after "options", so a later option comes before the earlier ones.
class MenuScreen : public CameraScreen {
    RT_CLASS(MenuScreen)
public:
    // The title's script variables: the standard ones, "area", "camera", "this" and the
    // named title buttons.
    rt::Ref<rt::StringMap> vars;
    // The title definition (an XML view), or null.
    rt::Dynamic xml;
    rt::Ref<quonda::display::DisplayObjectContainer> right;   // the version line
    rt::Ref<quonda::display::DisplayObjectContainer> center;  // the message line
    // Whether the screen shows the version line (the title, not the game-over screen).
    bool isTitle = false;

    MenuScreen(rt::Dynamic renderer, rt::Dynamic xml, bool showVersion);

    // Runs the title definition's event of that name; onComplete at once when there is none.
    void runEvent(const rt::String& name, const rt::Dynamic& onComplete = rt::Dynamic(),
                  const rt::String& varName = rt::String(), const rt::Dynamic& varValue = rt::Dynamic());
    void initScreen(const rt::Dynamic& container) override;
    void destroyScreen(const rt::Dynamic& container) override;
    void resize(int32_t width, int32_t height) override;

    // The title menu's options: the definition's comma-separated list, or the defaults.
    rt::Ref<rt::ArrayObj> menuOptions();
    bool showLogo();

    static rt::Ref<rt::ArrayObj>& OPTIONS;
    static rt::Ref<rt::ArrayObj>& FUNCTIONS;

    // Opens the data-defined window of that id on the container's window layer.
    static void showWindow(const rt::Dynamic& container, const rt::String& id);
    static void addOption(const rt::String& name, const rt::Dynamic& function);
    static void resetOptions();

protected:
    // The background area's picture, then the layers.
    void drawScreen(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) override;

private:
    void addVersionLines();
    void addTitleButtons(const rt::Ref<MenuOptions>& menu);
    rt::Dynamic world() const;
};

}  // namespace ui
