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

// The frame is drawn in whole pixels, with no anti-aliased edge, so that every pixel of it
// has the frame colour exactly; the inside is a faint shade that lets the selection show.
void slotFrame(Canvas& c) {
    constexpr int S = WidgetSheet::SLOT, T = 3;
    const Rgba frame = rgb(WidgetSheet::SLOT_FRAME);
    c.fillRect(T, T, S - T, S - T, rgb(0x000000, 0.25f));
    c.fillRect(0, 0, S, T, frame);
    c.fillRect(0, S - T, S, S, frame);
    c.fillRect(0, T, T, S - T, frame);
    c.fillRect(S - T, T, S, S - T, frame);
}

// A round red button with a light cross; hovered it is lighter, pressed darker.
void closeButton(Canvas& c, int column, float light) {
    const float s = static_cast<float>(WidgetSheet::CLOSE), x = column * s, cx = x + s / 2, cy = s / 2;
    c.fillCircle(cx, cy, s / 2 - 1, shade(rgb(0xe8e0d8), light));
    c.fillCircle(cx, cy, s / 2 - 2.5f, shade(rgb(0xb0382e), light));
    const float d = s * 0.2f;
    c.drawLine(cx - d, cy - d, cx + d, cy + d, 2.5f, kMark);
    c.drawLine(cx - d, cy + d, cx + d, cy - d, 2.5f, kMark);
}

// A dark band with a warm rim, rounded at its ends, for light heading text.
void titlePlate(Canvas& c) {
    const float w = static_cast<float>(WidgetSheet::PLATE_W), h = static_cast<float>(WidgetSheet::PLATE_H);
    c.fillRoundRect(0.5f, 0.5f, w - 1, h - 1, h / 2 - 1, rgb(0x9a8158));
    c.fillRoundRect(2, 2, w - 4, h - 4, h / 2 - 2.5f, rgb(0x1c232c, 0.96f));
    c.fillRoundRect(6, 3, w - 12, 2, 1, rgb(0xffffff, 0.08f));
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
    Canvas slot(SLOT, SLOT);
    slotFrame(slot);
    out.png("core/tiles/slot.png", slot);
    Canvas close(CLOSE * 3, CLOSE);
    closeButton(close, 0, 1.0f);
    closeButton(close, 1, 1.25f);
    closeButton(close, 2, 0.75f);
    out.png("core/tiles/close.png", close);
    Canvas plate(PLATE_W, PLATE_H);
    titlePlate(plate);
    out.png("core/tiles/plate.png", plate);
}

}  // namespace content
