#pragma once

#include <cstdint>

#include "quonda/ui/Choice.h"

namespace game {

// The choice window of the game's event scripts (a menu node's options): before doing what
// any choice window does with a selection, it tells the mods' script hook "selectChoice"
// (when set) which option was picked, with the option's text.
class MyChoice : public quonda::ui::Choice {
    RT_CLASS(MyChoice)
public:
    rt::Dynamic state;    // the game state the window was made in; kept for scripts
    rt::Dynamic section;  // the language section of the option texts; null: the names are the texts

    MyChoice(rt::Ref<quonda::ui::Container> container, rt::Dynamic state, rt::Dynamic buttonUI, rt::Dynamic section,
             rt::Ref<rt::ArrayObj> options, rt::Ref<rt::ArrayObj> tooltipTexts, rt::Ref<rt::ArrayObj> callbacks,
             int32_t width, int32_t count, bool closeButton = true, double halign = 0.5, double valign = 0.5,
             int32_t cols = 1);

    void onSelectName(const rt::Dynamic& name, const rt::Dynamic& button) override;

private:
    // The text "selectChoice" is given for an option: the name itself, or its localised text.
    rt::Dynamic optionText(const rt::Dynamic& name) const;
};

}  // namespace game
