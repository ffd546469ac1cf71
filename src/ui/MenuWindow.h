#pragma once

#include <cstdint>

#include "quonda/ui/ClickableSprite.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/ItemHandler.h"
#include "runtime/ArrayObj.h"

namespace ui {

// A small vertical menu over a darkened container: the title image, the heading "menu" and
// one button per option in a column 300 wide. "options" and "mods" open their windows over
// the menu; any other option closes the menu and then runs the function paired with it.
// A pausing menu holds the game paused while it is on stage.
class MenuWindow : public quonda::ui::ClickableSprite, public quonda::ui::ItemHandler {
    RT_CLASS(MenuWindow)
public:
    static constexpr int32_t PAD = 12;
    static constexpr int32_t BWIDTH = 300;
    // The plate reaches this far above the first button's row (past the title image) and
    // this far beyond the buttons on the other sides.
    static constexpr int32_t PLATE_TOP = 28;
    static constexpr int32_t PLATE_MARGIN = 20;

    rt::Ref<quonda::ui::Container> container;
    rt::Ref<rt::ArrayObj> options;
    rt::Ref<rt::ArrayObj> functions;
    bool paused = false;

    MenuWindow(rt::Ref<quonda::ui::Container> container, rt::Ref<rt::ArrayObj> options, rt::Ref<rt::ArrayObj> functions,
               bool paused);

    void init(quonda::event::Event* e) override;
    void destroy(quonda::event::Event* e) override;
    void onCancel() override;
    virtual void onSelect(const rt::Dynamic& option);
    // Centres the menu and its backdrop in the container again: the window was resized.
    void onResize(quonda::event::Event* e);

    void onSelect(const rt::Dynamic& item, const rt::Dynamic&) override { onSelect(item); }
    void onHover(const rt::Dynamic&, const rt::Dynamic&) override {}
    bool isEnabled(const rt::Dynamic&) override { return true; }

    // The function paired with the first occurrence of the option, or null.
    rt::Dynamic functionFor(const rt::Dynamic& option) const;

private:
    bool holdsPause = false;

    // Centres the column in the container and spreads the backdrop over all of it.
    void place();
    void addPlate();
    void listenToResize(bool on);
};

}  // namespace ui
