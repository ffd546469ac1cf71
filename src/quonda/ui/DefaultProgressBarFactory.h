#pragma once

#include <cstdint>

#include "quonda/ui/ProgressBarFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// The built-in progress-bar skin: a background and a fill look, the fill tinted in the
// bar's colour, 128 by 16.
class DefaultProgressBarFactory : public ProgressBarFactory {
    RT_CLASS(DefaultProgressBarFactory)
public:
    rt::Dynamic bg;
    rt::Dynamic progress;
    double white = 255;

    DefaultProgressBarFactory(rt::Dynamic bg, rt::Dynamic progress, double white = 255);

    rt::Dynamic createBG(double width, double height, int32_t color) override;
    rt::Dynamic createProgress(double width, double height, int32_t color) override;
    void setProgress(const rt::Dynamic& displayObject, int32_t color) override;
    // The background keeps its own colours.
    void setBG(const rt::Dynamic&, int32_t) override {}
    // The progress unchanged.
    double getPercent(double p, double) override { return p; }
    double defaultWidth() override { return 128; }
    double defaultHeight() override { return 16; }
    double textMultiplier() override { return 0.5; }
    // The bar height rounded down.
    int32_t getTextSize(double barHeight) override;
    int32_t getTextOffsetY() override { return 0; }
    rt::Dynamic getFont() override { return {}; }
};

}  // namespace quonda::ui
