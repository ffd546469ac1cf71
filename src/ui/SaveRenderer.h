#pragma once

#include <cstdint>
#include <unordered_map>

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace ui {

// The slot-button column of the save-slot list: one SaveButton per slot number, and the
// height of the button made last for each slot as that row's height.
class SaveRenderer : public rt::RefObj, public quonda::ui::ListItemRenderer {
    RT_CLASS(SaveRenderer)
public:
    static constexpr double WIDTH = 600;
    static constexpr double DEFAULT_HEIGHT = 40;

    quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler;
    double width = WIDTH;
    // Indexed by slot number; null where no button was made yet.
    rt::Ref<rt::ArrayObj> heights;

    explicit SaveRenderer(quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler, double width = WIDTH);

    rt::Dynamic create(const rt::Dynamic& slot, double x, double y) override;
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return width; }
    double getHeight(const rt::Dynamic& slot) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    // Recorded heights by slot number; heights mirrors it for scripts up to the largest
    // small slot, so a huge slot number never grows the array.
    std::unordered_map<int32_t, double> recorded;
};

}  // namespace ui
