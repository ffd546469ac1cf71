#pragma once

#include <cstdint>

#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/ItemHandler.h"
#include "runtime/ArrayObj.h"

namespace ui {

class MenuButton;
class MenuScreen;

// The title menu: a row of option buttons along the bottom of the title screen under the
// game logo. Each choice runs the title's "select" event and then the option's own action:
// play through the save-slot list, play with player joining, options, the extra menu, back
// to the title, or quit.
class MenuOptions : public quonda::ui::ClickableWindow, public quonda::ui::ItemHandler {
    RT_CLASS(MenuOptions)
public:
    static constexpr int32_t PAD = 40;
    static constexpr int32_t BWIDTH = 170;
    static constexpr double HEIGHT = 720;
    static constexpr double LOGO_WIDTH = 516;
    static constexpr double LOGO_TOP = 32;
    static constexpr double FADE_FRAMES = 15;

    // Null once the window has closed.
    rt::Ref<MenuScreen> screen;
    rt::Ref<MenuButton> first;

    MenuOptions(rt::Ref<MenuScreen> screen, rt::Ref<rt::ArrayObj> options, bool showLogo);

    void init(quonda::event::Event* e) override;
    void doClose() override;
    void onCancel() override;

    void onSelect(const rt::Dynamic& option, const rt::Dynamic&) override { onSelect(option); }
    void onHover(const rt::Dynamic& option, const rt::Dynamic&) override { onHover(option); }
    bool isEnabled(const rt::Dynamic&) override { return true; }
    void onSelect(const rt::Dynamic& option);
    void onHover(const rt::Dynamic& option);

    // Loads through the save-slot list, or straight from slot 0 when nothing is saved;
    // containers null lets the players join first.
    void startGame(const rt::Dynamic& containers);
    // Loads the slot; the game starts once both the title's "load" event has ended and the
    // game state has arrived.
    void loadSlot(const rt::Dynamic& containers, const rt::Dynamic& list, const rt::String& slot);

private:
    void act(const rt::String& option);
};

}  // namespace ui
