#include "ItemIcons.h"

#include <cmath>
#include <utility>
#include <vector>

#include "IsoCube.h"

namespace content {

namespace {

constexpr float CELL = ItemIcons::CELL;
const Rgba ICON_OUTLINE = rgb(0x1e2024);

void drawPickaxe(Canvas& c, float x, float y) {
    c.drawLine(x + 7, y + 27, x + 22, y + 9, 5, ICON_OUTLINE);
    c.drawLine(x + 7, y + 27, x + 22, y + 9, 3, rgb(0x8a5a32));
    // The head: a curved bar drawn as two strokes meeting over the handle's end.
    c.drawLine(x + 8, y + 11, x + 19, y + 5, 6, ICON_OUTLINE);
    c.drawLine(x + 19, y + 5, x + 28, y + 15, 6, ICON_OUTLINE);
    c.drawLine(x + 8, y + 11, x + 19, y + 5, 4, rgb(0xa8b0b8));
    c.drawLine(x + 19, y + 5, x + 28, y + 15, 4, rgb(0xa8b0b8));
    c.fillCircle(x + 19, y + 5.5f, 2, rgb(0xd8dde2));
}

void drawBelt(Canvas& c, float x, float y) {
    c.fillRoundRect(x + 2, y + 9, 28, 16, 3, ICON_OUTLINE);
    c.fillRoundRect(x + 3, y + 10, 26, 14, 2, rgb(0x858b92));
    c.fillRect(static_cast<int>(x) + 5, static_cast<int>(y) + 12, static_cast<int>(x) + 27, static_cast<int>(y) + 22,
               rgb(0x2a2a2e));
    for (int i = 0; i < 4; ++i) {
        const int rx = static_cast<int>(x) + 6 + i * 6;
        c.fillRect(rx, static_cast<int>(y) + 12, rx + 2, static_cast<int>(y) + 22, rgb(0x4a4a50));
    }
}

void drawCable(Canvas& c, float x, float y) {
    std::vector<float> pts;
    float px = x + 4, py = y + 16;
    for (int i = 1; i <= 12; ++i) {
        const float nx = x + 4 + i * 2.0f, ny = y + 16 + 7 * std::sin(i * 0.55f);
        c.drawLine(px, py, nx, ny, 6, ICON_OUTLINE);
        px = nx, py = ny;
    }
    px = x + 4, py = y + 16;
    for (int i = 1; i <= 12; ++i) {
        const float nx = x + 4 + i * 2.0f, ny = y + 16 + 7 * std::sin(i * 0.55f);
        c.drawLine(px, py, nx, ny, 4, rgb(0xc0502a));
        px = nx, py = ny;
    }
    c.fillCircle(x + 4, y + 16, 2.5f, rgb(0xd89a50));
    c.fillCircle(px, py, 2.5f, rgb(0xd89a50));
}

void drawBolt(Canvas& c, float x, float y, float s) {
    c.fillPolygon({x + 0.55f * s, y, x + 0.15f * s, y + 0.55f * s, x + 0.45f * s, y + 0.55f * s, x + 0.3f * s, y + s,
                   x + 0.85f * s, y + 0.4f * s, x + 0.55f * s, y + 0.4f * s, x + 0.75f * s, y},
                  rgb(0xf2c230));
}

void drawGenerator(Canvas& c, float x, float y) {
    c.fillRoundRect(x + 3, y + 5, 26, 24, 3, ICON_OUTLINE);
    c.fillRoundRect(x + 4, y + 6, 24, 22, 2, rgb(0x6b7480));
    c.fillRoundRect(x + 7, y + 9, 18, 16, 2, rgb(0x3a4048));
    drawBolt(c, x + 8, y + 9, 16);
}

void drawBattery(Canvas& c, float x, float y) {
    c.fillRoundRect(x + 12, y + 2, 8, 5, 1, ICON_OUTLINE);
    c.fillRoundRect(x + 8, y + 5, 16, 25, 3, ICON_OUTLINE);
    c.fillRoundRect(x + 10, y + 7, 12, 21, 2, rgb(0x3a4048));
    c.fillRoundRect(x + 11, y + 15, 10, 12, 1, rgb(0x52c050));
}

void drawStar(Canvas& c, float x, float y) {
    std::vector<float> outer, inner;
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5707963f + i * 0.62831853f, r = i % 2 ? 6.0f : 14.0f;
        outer.push_back(x + 16 + (r + 1.5f) * std::cos(a));
        outer.push_back(y + 17 + (r + 1.5f) * std::sin(a));
        inner.push_back(x + 16 + r * std::cos(a));
        inner.push_back(y + 17 + r * std::sin(a));
    }
    c.fillPolygon(outer, ICON_OUTLINE);
    c.fillPolygon(inner, rgb(0xf2c230));
}

// The suit's bag: a pack with a flap, a pocket and its two straps.
void drawSuit(Canvas& c, float x, float y) {
    c.drawLine(x + 11, y + 4, x + 11, y + 10, 4, ICON_OUTLINE);
    c.drawLine(x + 21, y + 4, x + 21, y + 10, 4, ICON_OUTLINE);
    c.drawLine(x + 11, y + 4, x + 21, y + 4, 4, ICON_OUTLINE);
    c.drawLine(x + 11, y + 4, x + 21, y + 4, 2, rgb(0x5a4a30));
    c.fillRoundRect(x + 5, y + 8, 22, 22, 5, ICON_OUTLINE);
    c.fillRoundRect(x + 6, y + 9, 20, 20, 4, rgb(0x4f7a3a));
    c.fillRoundRect(x + 6, y + 9, 20, 8, 3, rgb(0x3f6430));
    c.fillRoundRect(x + 10, y + 19, 12, 8, 2, rgb(0x3f6430));
    c.fillCircle(x + 16, y + 16, 1.5f, rgb(0xd8c070));
}

// The save list's export column: an arrow rising out of an open tray, lift pixels lower
// in the frames of its hover animation.
void drawExport(Canvas& c, float x, float y, float lift = 0) {
    c.drawLine(x + 5, y + 20, x + 5, y + 28, 5, ICON_OUTLINE);
    c.drawLine(x + 27, y + 20, x + 27, y + 28, 5, ICON_OUTLINE);
    c.drawLine(x + 5, y + 28, x + 27, y + 28, 5, ICON_OUTLINE);
    c.drawLine(x + 5, y + 20, x + 5, y + 28, 3, rgb(0xa8b0b8));
    c.drawLine(x + 27, y + 20, x + 27, y + 28, 3, rgb(0xa8b0b8));
    c.drawLine(x + 5, y + 28, x + 27, y + 28, 3, rgb(0xa8b0b8));
    y += lift;
    c.drawLine(x + 16, y + 22 - lift, x + 16, y + 8, 6, ICON_OUTLINE);
    c.fillPolygon({x + 7, y + 12, x + 16, y + 2, x + 25, y + 12}, ICON_OUTLINE);
    c.drawLine(x + 16, y + 21 - lift, x + 16, y + 9, 3, rgb(0x52c050));
    c.fillPolygon({x + 10, y + 11, x + 16, y + 4.5f, x + 22, y + 11}, rgb(0x52c050));
}

// The save list's delete column: a red cross, turned by turn radians in the frames of its
// hover animation.
void drawDelete(Canvas& c, float x, float y, float turn = 0) {
    const float cx = x + 16, cy = y + 16, r = 8 * std::sqrt(2.0f);
    for (const auto& [width, colour] : {std::pair{7.0f, ICON_OUTLINE}, std::pair{4.0f, rgb(0xd04040)}})
        for (float a : {0.7853982f + turn, 2.3561945f + turn}) {
            const float dx = r * std::cos(a), dy = r * std::sin(a);
            c.drawLine(cx - dx, cy - dy, cx + dx, cy + dy, width, colour);
        }
}

// The bar floated over a hurt character: the full width of the cell, since the world
// stretches it by the health left. A dark rim around a green fill with a lighter top.
void drawHealthBar(Canvas& c, float x, float y) {
    c.fillRoundRect(x + 1, y + 12, 30, 8, 2, ICON_OUTLINE);
    c.fillRoundRect(x + 2, y + 13, 28, 6, 1.5f, rgb(0x3fae46));
    c.fillRect(static_cast<int>(x) + 3, static_cast<int>(y) + 14, static_cast<int>(x) + 29, static_cast<int>(y) + 16,
               rgb(0x7ad67e));
}

// The aim mark in the middle of the view: a small white cross with a dark rim, so that it
// reads on the sky and on every ground alike.
void drawAimMark(Canvas& c, int x, int y) {
    c.fillRect(x + 13, y + 5, x + 19, y + 27, ICON_OUTLINE);
    c.fillRect(x + 5, y + 13, x + 27, y + 19, ICON_OUTLINE);
    c.fillRect(x + 14, y + 6, x + 18, y + 26, rgb(0xffffff));
    c.fillRect(x + 6, y + 14, x + 26, y + 18, rgb(0xffffff));
}

}  // namespace

void ItemIcons::generate(const std::map<std::string, Canvas>& materials, OutputFolder& out) {
    Canvas c(CELL * COLUMNS, CELL * ROWS);
    const auto block = [&](int column, const char* top, const char* side) {
        IsoCube::draw(c, column * CELL + 2, 2, CELL - 4, materials.at(top), materials.at(side));
    };
    drawPickaxe(c, 0, 0);
    block(1, "stone", "stone");
    block(2, "dirt", "dirt");
    block(3, "grass_top", "grass_side");
    block(4, "sand", "sand");
    drawBelt(c, 5 * CELL, 0);
    drawCable(c, 6 * CELL, 0);
    drawGenerator(c, 7 * CELL, 0);
    drawBattery(c, 0, CELL);
    drawStar(c, CELL, CELL);
    drawSuit(c, 2 * CELL, CELL);
    drawExport(c, 3 * CELL, CELL);
    drawDelete(c, 4 * CELL, CELL);
    // Rows 2 and 3: the other frames of the export and delete icons' hover animations, each
    // under its icon, as the animations "export_save" and "delete_save" step down from it.
    drawExport(c, 3 * CELL, 2 * CELL, 8);
    drawExport(c, 3 * CELL, 3 * CELL, 4);
    drawDelete(c, 4 * CELL, 2 * CELL, 0.26f);
    drawDelete(c, 4 * CELL, 3 * CELL, -0.26f);
    drawHealthBar(c, 6 * CELL, CELL);
    drawAimMark(c, 7 * CELL, CELL);
    out.png("core/tiles/items.png", c);
}

}  // namespace content
