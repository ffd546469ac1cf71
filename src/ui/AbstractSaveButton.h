#pragma once

#include <cstdint>
#include <string>

#include "quonda/ui/Button.h"
#include "world/state/GameState.h"

namespace ui {

// A wide button that previews one save slot: it reads the head of the slot's save and
// draws the empty-slot text, the corrupt-slot text, or the campaign's own preview height.
class AbstractSaveButton : public quonda::ui::Button {
    RT_CLASS(AbstractSaveButton)
public:
    static constexpr int32_t MINUTE = 60;
    static constexpr int32_t HOUR = 3600;
    static constexpr int32_t DAY = 86400;

    int32_t slot = 0;
    rt::Ref<world::GameState> state;
    bool empty = true;

    AbstractSaveButton(double x, double y, int32_t slot);

    // The header of the slot into container: one centred line for an empty or unreadable
    // slot.
    void setHeader(const rt::Dynamic& container);
    // Played time as [<days>d ]hh:mm:ss.
    static rt::String makeTime(int32_t seconds);

    // The rows whose save could not be read since the tally was last taken, and why the
    // first of them failed: a list says so in one line rather than one a row.
    struct Unread {
        int32_t rows = 0;
        std::string first;
    };
    static Unread takeUnread();

private:
    struct Head {
        rt::Ref<world::GameState> state;
        bool empty = true;
    };
    static Head readSlot(int32_t slot);

    AbstractSaveButton(double x, double y, int32_t slot, const Head& head);
};

}  // namespace ui
