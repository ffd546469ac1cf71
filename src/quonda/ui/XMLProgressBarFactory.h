#pragma once

#include <cstdint>

#include "quonda/ui/ProgressBarFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::ui {

// A progress-bar skin read from a "progressUI" element: background and fill looks from
// solid colours, tiles or window skins, stacked from the element and its "child" elements;
// where the fill starts and ends; how the two are tinted; the value text's style.
class XMLProgressBarFactory : public ProgressBarFactory {
    RT_CLASS(XMLProgressBarFactory)
public:
    rt::Dynamic bg;
    rt::Dynamic progress;
    double white = 255;
    // Fill length in pixels at progress 0.
    double min = 0;
    // Fill end at full progress, relative to the bar's end.
    double max = 0;
    double width = 128;
    double height = 16;
    // Tints the background when above 0.
    double bg_white = 0;
    double text_multiplier = 0.5;
    double text_size = 1;
    int32_t text_offset = 0;
    // Name of the value text's font, or null.
    rt::Dynamic font;

    explicit XMLProgressBarFactory(const rt::Ref<platform::Xml>& xml);

    // Reads the looks of one element into bg and progress; a tile or window-skin background
    // also sets the size.
    void getFactories(const rt::Ref<platform::Xml>& xml);

    rt::Dynamic createBG(double width, double height, int32_t color) override;
    rt::Dynamic createProgress(double width, double height, int32_t color) override;
    void setProgress(const rt::Dynamic& displayObject, int32_t color) override;
    void setBG(const rt::Dynamic& displayObject, int32_t color) override;
    // min / length * (1 - p) + (max / length + 1) * p.
    double getPercent(double p, double length) override;
    double defaultWidth() override { return width; }
    double defaultHeight() override { return height; }
    double textMultiplier() override { return text_multiplier; }
    // (bar height * text_size) rounded down.
    int32_t getTextSize(double barHeight) override;
    int32_t getTextOffsetY() override { return text_offset; }
    // The font registered under the name, or null.
    rt::Dynamic getFont() override;
};

}  // namespace quonda::ui
