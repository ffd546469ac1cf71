#include "KeySheet.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr float C = KeySheet::CELL;
const Rgba OUTLINE = rgb(0x2a2d33);
const Rgba ACCENT = rgb(0xe05a2a);

// Cell origin in sheet pixels.
float cellX(int column) {
    return column * C;
}
float cellY(int row) {
    return row * C;
}

// A keyboard cap of the given width, light so that the dark caption reads on it.
void drawCap(Canvas& c, int column, float width) {
    const float h = 46, x = cellX(column) + (C - width) / 2, y = (C - h) / 2;
    c.fillRoundRect(x, y + 2, width, h, 7, OUTLINE);
    c.fillRoundRect(x, y, width, h - 2, 7, rgb(0x9ea3ab));
    c.fillRoundRect(x + 3, y + 2, width - 6, h - 10, 5, rgb(0xeceef1));
}

void drawMouse(Canvas& c) {
    const float cx = C / 2, x = cx - 16, y = 8, w = 32, h = 48;
    c.fillRoundRect(x - 2, y - 2, w + 4, h + 4, 16, OUTLINE);
    c.fillRoundRect(x, y, w, h, 14, rgb(0xeceef1));
    c.drawLine(x, y + 20, x + w, y + 20, 2, OUTLINE);
    c.drawLine(cx, y, cx, y + 20, 2, OUTLINE);
}

// The left button of the mouse in the accent colour, at the same place as on the body;
// mirrored it is the right button.
void drawMouseButton(Canvas& c, int column, int row) {
    const float cx = cellX(column) + C / 2, top = cellY(row) + 8;
    Canvas button(KeySheet::CELL, KeySheet::CELL);
    button.fillRoundRect(cx - 16 - cellX(column), top - cellY(row), 32, 48, 14, ACCENT);
    // Keep only the upper left quarter above the button line, left of the middle.
    for (int y = 0; y < KeySheet::CELL; ++y)
        for (int x = 0; x < KeySheet::CELL; ++x)
            if (y >= 8 + 19 || x >= KeySheet::CELL / 2 - 1) button.at(x, y) = {};
    c.draw(button, static_cast<int>(cellX(column)), static_cast<int>(cellY(row)));
}

void drawMiddleButton(Canvas& c, int column, int row) {
    const float cx = cellX(column) + C / 2, top = cellY(row) + 8;
    c.fillRoundRect(cx - 4, top + 3, 8, 14, 4, ACCENT);
}

void drawLabel(Canvas& c, const FontFace& face, const std::u32string& text, float px, float cx, float cy,
               const Rgba& colour) {
    const float w = face.measure(text, px);
    // Cap height of the face is about 0.73 of the pixel size: centre on it.
    face.draw(c, text, px, cx - w / 2, cy + px * 0.36f, colour);
}

void drawFaceButton(Canvas& c, const FontFace& face, int column, int row, unsigned colour,
                    const std::u32string& label) {
    const float cx = cellX(column) + C / 2, cy = cellY(row) + C / 2;
    c.fillCircle(cx, cy + 2, 24, OUTLINE);
    c.fillCircle(cx, cy, 24, shade(rgb(colour), 0.8f));
    c.fillCircle(cx, cy - 1, 20, rgb(colour));
    drawLabel(c, face, label, 30, cx, cy, rgb(0xffffff));
}

// The pad's cross with one arm lit: 0 up, 1 right, 2 down, 3 left.
void drawPadDirection(Canvas& c, int column, int row, int lit) {
    const float cx = cellX(column) + C / 2, cy = cellY(row) + C / 2, arm = 13, len = 26;
    c.fillRoundRect(cx - arm - 2, cy - len - 2, 2 * arm + 4, 2 * len + 4, 5, OUTLINE);
    c.fillRoundRect(cx - len - 2, cy - arm - 2, 2 * len + 4, 2 * arm + 4, 5, OUTLINE);
    c.fillRoundRect(cx - arm, cy - len, 2 * arm, 2 * len, 4, rgb(0x6b717a));
    c.fillRoundRect(cx - len, cy - arm, 2 * len, 2 * arm, 4, rgb(0x6b717a));
    const float dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
    const float mx = cx + dx[lit] * (len - arm), my = cy + dy[lit] * (len - arm);
    c.fillRoundRect(mx - arm + 2, my - arm + 2, 2 * arm - 4, 2 * arm - 4, 3, rgb(0xf2f2f2));
}

void drawStick(Canvas& c, const FontFace& face, int column, int row, const std::u32string& label) {
    const float cx = cellX(column) + C / 2, cy = cellY(row) + C / 2;
    c.fillCircle(cx, cy, 28, OUTLINE);
    c.fillCircle(cx, cy, 26, rgb(0x4a4f57));
    c.fillCircle(cx, cy, 18, rgb(0x7c838d));
    drawLabel(c, face, label, 22, cx, cy, rgb(0xffffff));
}

void drawBumper(Canvas& c, const FontFace& face, int column, int row, const std::u32string& label, bool trigger) {
    const float x = cellX(column) + 6, y = cellY(row) + (trigger ? 8 : 18), w = C - 12, h = trigger ? 48 : 28;
    c.fillRoundRect(x - 2, y - 2, w + 4, h + 4, trigger ? 14 : 10, OUTLINE);
    c.fillRoundRect(x, y, w, h, trigger ? 12 : 8, rgb(0x5b616a));
    drawLabel(c, face, label, 20, x + w / 2, y + h / 2, rgb(0xffffff));
}

// A small pill for the menu buttons; `start` draws three lines, else two squares.
void drawMenuButton(Canvas& c, int column, int row, bool start) {
    const float cx = cellX(column) + C / 2, cy = cellY(row) + C / 2;
    c.fillRoundRect(cx - 24, cy - 14, 48, 28, 14, OUTLINE);
    c.fillRoundRect(cx - 22, cy - 12, 44, 24, 12, rgb(0x5b616a));
    const Rgba white = rgb(0xffffff);
    if (start) {
        for (int i = -1; i <= 1; ++i) c.drawLine(cx - 8, cy + i * 5.0f, cx + 8, cy + i * 5.0f, 2.2f, white);
    } else {
        c.fillRoundRect(cx - 9, cy - 7, 12, 10, 1.5f, white);
        c.fillRoundRect(cx - 3, cy - 3, 12, 10, 1.5f, rgb(0x5b616a));
        c.fillRoundRect(cx - 1, cy - 1, 8, 6, 1, white);
    }
}

// An arrow centred in the cell, pointing up or, turned a quarter clockwise, right: the key
// glyphs turn the keyboard's arrow from up and the sticks' arrow from right.
void drawArrow(Canvas& c, int column, int row, float size, const Rgba& fill, const Rgba* outline, bool right) {
    const float cx = cellX(column) + C / 2, cy = cellY(row) + C / 2, s = size / 2;
    // The outline of the arrow pointing up, as offsets from the centre.
    const float up[] = {0, -s, s * 0.8f, 0, s * 0.3f, 0, s * 0.3f, s, -s * 0.3f, s, -s * 0.3f, 0, -s * 0.8f, 0};
    const auto outlineAt = [&](float scale) {
        std::vector<float> pts;
        for (size_t i = 0; i < std::size(up); i += 2) {
            const float dx = right ? -up[i + 1] : up[i], dy = right ? up[i] : up[i + 1];
            pts.push_back(cx + dx * scale);
            pts.push_back(cy + dy * scale);
        }
        return pts;
    };
    if (outline) c.fillPolygon(outlineAt(1.18f), *outline);
    c.fillPolygon(outlineAt(1), fill);
}

}  // namespace

void KeySheet::generate(const FontFace& face, OutputFolder& out) {
    Canvas c(CELL * COLUMNS, CELL * ROWS);
    // Row 0: mouse, the three keyboard caps (the large one also stands for any other pad
    // button), the left mouse button.
    drawMouse(c);
    drawCap(c, 1, 46);
    drawCap(c, 2, 56);
    drawCap(c, 3, 62);
    drawMouseButton(c, 4, 0);
    // Row 1: face buttons 0 to 3, pad down.
    drawFaceButton(c, face, 0, 1, 0x3caa4a, U"A");
    drawFaceButton(c, face, 1, 1, 0xd04040, U"B");
    drawFaceButton(c, face, 2, 1, 0x3a6ad0, U"X");
    drawFaceButton(c, face, 3, 1, 0xd8a828, U"Y");
    drawPadDirection(c, 4, 1, 2);
    // Row 2: pad left, right, up; the left and right sticks.
    drawPadDirection(c, 0, 2, 3);
    drawPadDirection(c, 1, 2, 1);
    drawPadDirection(c, 2, 2, 0);
    drawStick(c, face, 3, 2, U"L");
    drawStick(c, face, 4, 2, U"R");
    // Row 3: bumpers, triggers, the back button.
    drawBumper(c, face, 0, 3, U"LB", false);
    drawBumper(c, face, 1, 3, U"RB", false);
    drawBumper(c, face, 2, 3, U"LT", true);
    drawBumper(c, face, 3, 3, U"RT", true);
    drawMenuButton(c, 4, 3, false);
    // Row 4: (free), the start button, the stick arrow, the keyboard arrow, the middle
    // mouse button.
    drawMenuButton(c, 1, 4, true);
    drawArrow(c, 2, 4, 30, rgb(0xffffff), &OUTLINE, true);
    drawArrow(c, 3, 4, 24, rgb(0x333333), nullptr, false);
    drawMiddleButton(c, 4, 4);
    out.png("ui/keys.png", c);
}

}  // namespace content
