#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// How a progress bar looks: its background and fill drawables, how the bar's colour tints
// them, how far the fill reaches, and how the value text is drawn. The skin always draws
// horizontally. Script-visible, so that reflection can tell a skin by it; an object of
// another class that answers the eleven operations by name serves through `of`.
class ProgressBarFactory : public rt::RefObj {
    RT_CLASS(ProgressBarFactory)
public:
    // Drawables at a size (the colour is the bar's, 0xRRGGBB), or null.
    virtual rt::Dynamic createBG(double width, double height, int32_t color) = 0;
    virtual rt::Dynamic createProgress(double width, double height, int32_t color) = 0;
    // Tint the display object showing the fill (the background) in the bar's colour.
    virtual void setProgress(const rt::Dynamic& displayObject, int32_t color) = 0;
    virtual void setBG(const rt::Dynamic& displayObject, int32_t color) = 0;
    // The fraction of a bar of that length the fill covers at a progress fraction.
    virtual double getPercent(double progress, double length) = 0;
    virtual double defaultWidth() = 0;
    virtual double defaultHeight() = 0;
    // The value text's colour multiplier and blend choice.
    virtual double textMultiplier() = 0;
    virtual int32_t getTextSize(double barHeight) = 0;
    virtual int32_t getTextOffsetY() = 0;
    // The value text's font, or null for the default one.
    virtual rt::Dynamic getFont() = 0;

    // The value as a skin: a ProgressBarFactory itself, or an object of another class that
    // answers all eleven operations by name (a script's object) behind an adapter; null for
    // anything else.
    static rt::Ref<ProgressBarFactory> of(const rt::Dynamic& v);

protected:
    // Sets the red, green and blue multipliers of the object's colour transform to the
    // colour's channels divided by white. Null is "Null Object Reference", another object
    // than a display object "Invalid Cast".
    static void tint(const rt::Dynamic& displayObject, int32_t color, double white);
};

}  // namespace quonda::ui
