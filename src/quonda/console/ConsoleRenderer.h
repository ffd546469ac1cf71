#pragma once

#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"

namespace quonda::console {

// Draws one log entry of the developer console as a row: one line of text per line of the
// entry, the first in the entry's colour and the rest in its second colour. Rows are far
// wider than the window so that long lines are never wrapped.
class ConsoleRenderer : public rt::RefObj, public ui::ListItemRenderer {
    RT_CLASS(ConsoleRenderer)
public:
    static constexpr double WIDTH = 4096;

    ConsoleRenderer() = default;

    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override;
    // Rows are never restyled.
    void update(const rt::Dynamic& previous, const rt::Dynamic& item) override;
    double getWidth() override;
    // The entry's line count (1 for null) times the console's text height.
    double getHeight(const rt::Dynamic& item) override;
};

}  // namespace quonda::console
