#include "WidgetSheet.h"

namespace content {

namespace {

// Light marks on a dark well, so that they read over the slate windows and the title alike.
const Rgba kRim = rgb(0xc8d0da);
const Rgba kWell = rgb(0x10161c, 0.85f);
const Rgba kMark = rgb(0xf2f5f8);

void checkBox(Canvas& c, int column, bool ticked) {
    const float x = static_cast<float>(column * WidgetSheet::CHECK);
    c.fillRoundRect(x + 1, 1, 14, 14, 3, kRim);
    c.fillRoundRect(x + 2.5f, 2.5f, 11, 11, 2, kWell);
    if (!ticked) return;
    c.drawLine(x + 4.5f, 8.5f, x + 7, 11, 2, kMark);
    c.drawLine(x + 7, 11, x + 11.5f, 5, 2, kMark);
}

void pip(Canvas& c, int column, bool filled) {
    const float cx = column * WidgetSheet::PIP + WidgetSheet::PIP * 0.5f, cy = WidgetSheet::PIP * 0.5f;
    c.fillCircle(cx, cy, 5, kRim);
    c.fillCircle(cx, cy, 3.6f, filled ? kMark : kWell);
}

}  // namespace

void WidgetSheet::generate(OutputFolder& out) {
    Canvas checks(CHECK * 2, CHECK);
    checkBox(checks, 0, false);
    checkBox(checks, 1, true);
    out.png("core/tiles/checks.png", checks);
    Canvas pips(PIP * 2, PIP);
    pip(pips, 0, false);
    pip(pips, 1, true);
    out.png("core/tiles/pips.png", pips);
}

}  // namespace content
