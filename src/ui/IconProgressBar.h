#pragma once

#include <cstdint>

#include "quonda/ui/MutableProgressBar.h"

namespace quonda::display {
class DisplayObject;
}
namespace quonda::tile {
class Tile;
}

namespace ui {

// A progress bar bound to observable values with a tile icon to its right; while the bar
// is at most a quarter full the icon blinks.
class IconProgressBar : public quonda::ui::MutableProgressBar {
    RT_CLASS(IconProgressBar)
public:
    static constexpr int32_t FLASH_CT = 30;
    static constexpr double ALPHA = 0.25;

    rt::Ref<quonda::display::DisplayObject> icon;
    double flashing = 0;

    // The tile must exist ("Null Object Reference" otherwise).
    IconProgressBar(const rt::Ref<quonda::tile::Tile>& tile, double width, double height, const rt::Dynamic& ui,
                    int32_t color, const rt::Ref<quonda::common::mutable_::Mutable>& value,
                    const rt::Ref<quonda::common::mutable_::Mutable>& max, bool showText, bool background = true,
                    int32_t hide = -1, const rt::Ref<quonda::common::mutable_::Mutable>& min = nullptr);

    void setProgress(double fraction, int32_t frames = 0, const rt::Dynamic& onComplete = rt::Dynamic()) override;
    void init(quonda::event::Event* e) override;
    void destroy(quonda::event::Event* e) override;
    void handle_frame(quonda::event::Event* e);
};

}  // namespace ui
