#pragma once

#include <cstdint>
#include <vector>

#include "quonda/ui/ItemHandler.h"
#include "ui/LabelledScrollWindow.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::ui {
class Button;
class Details;
}  // namespace quonda::ui

namespace ui {

class DeleteRenderer;
class ExportRenderer;
class SaveRenderer;

// The window in which the player picks a save slot: a titled list with one row per stored
// save, newest first, plus a row for a free slot. In load mode each row also offers export and delete buttons.
// The owner's onComplete(list, slot id) saves or loads and closes the list.
class SaveList : public LabelledScrollWindow, public quonda::ui::ItemHandler {
    RT_CLASS(SaveList)
public:
    static constexpr int32_t ICON_SIZE = 20;
    // The width of a slot button.
    static constexpr double ROW_WIDTH = 600;
    // Rows with this many saves or more put the free slot second.
    static constexpr int32_t FREE_ROW_AFTER = 5;
    // The slots offered as free rows: the first unused of 1 to LAST_FREE, else the first
    // unused after them when loading.
    static constexpr int32_t LAST_FREE = 7;
    // The saves the list shows, newest first: each row is a button with its preview, and a
    // store of a million slots once built a million rows (3.2 GB).
    static constexpr size_t MOST_ROWS = 1000;

    static rt::Ref<quonda::common::mutable_::Mutable>& EMPTY_SLOT;

    rt::Ref<quonda::ui::Details> details;
    rt::Ref<ExportRenderer> exportRenderer;
    rt::Ref<DeleteRenderer> deleteRenderer;
    rt::Dynamic onComplete;

    // title: the text shown above the rows; required.
    SaveList(rt::Ref<quonda::ui::Container> container, const rt::Ref<quonda::common::mutable_::Mutable>& title,
             bool loadMode, const rt::Dynamic& onComplete, double halign = 0.5, double valign = 0.5);

    void onSelect(const rt::Dynamic& slot, const rt::Dynamic& button) override;
    void onHover(const rt::Dynamic&, const rt::Dynamic&) override {}
    bool isEnabled(const rt::Dynamic&) override { return true; }
    bool includeSlot(const rt::Dynamic&) { return true; }
    int32_t getFirstEmpty();
    void addAll();
    // Rebuilds the rows, keeping the scroll offset (clamped) and the selected place.
    void update();
    void hoverText(const rt::String& id, const rt::Ref<quonda::ui::Button>& button, bool show);
    rt::Ref<quonda::ui::Button> createIconButton(double x, double y, double size, const rt::String& tileId,
                                                 const rt::Dynamic& click, bool enabled, const rt::Dynamic& hoverId);

    // Newer saves first; equal times by the lower slot number.
    static int32_t sortSaves(int32_t a, int32_t b);
    // The slot numbers of the rows in order, free row included.
    std::vector<int32_t> rowSlots();

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    rt::Ref<SaveRenderer> slotRenderer;
};

}  // namespace ui
