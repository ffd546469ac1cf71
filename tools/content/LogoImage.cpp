#include "LogoImage.h"

#include <algorithm>
#include <cmath>

#include "IsoCube.h"

namespace content {

void LogoImage::generate(const FontFace& face, const std::map<std::string, Canvas>& materials, OutputFolder& out) {
    Canvas logo(WIDTH, HEIGHT);
    // A low step of blocks under the name, drawn back to front.
    const struct {
        float x, y;
        const char *top, *side;
    } blocks[] = {
        {128, 154, "stone", "stone"},         {320, 154, "grass_top", "grass_side"},
        {96, 170, "grass_top", "grass_side"}, {160, 170, "grass_top", "grass_side"},
        {224, 170, "stone", "stone"},         {288, 170, "sand", "sand"},
        {352, 170, "dirt", "dirt"},
    };
    for (const auto& b : blocks) IsoCube::draw(logo, b.x, b.y, 64, materials.at(b.top), materials.at(b.side));

    const std::u32string name = U"quonda";
    const float px = 150;
    const float x = (WIDTH - face.measure(name, px)) / 2, baseline = 130;
    // A dark rim: the name stamped around a circle, under the filled name.
    for (int i = 0; i < 16; ++i) {
        const float a = i * 0.39269908f;
        face.draw(logo, name, px, x + 5 * std::cos(a), baseline + 5 * std::sin(a), rgb(0x1e2430));
    }
    Canvas fill(WIDTH, HEIGHT);
    face.draw(fill, name, px, x, baseline, rgb(0xffffff));
    for (int yy = 0; yy < HEIGHT; ++yy) {
        const Rgba shadeOfRow = mix(rgb(0xffe08a), rgb(0xe0782a), std::clamp((yy - 30) / 100.0f, 0.0f, 1.0f));
        for (int xx = 0; xx < WIDTH; ++xx) {
            const float a = fill.at(xx, yy).a;
            if (a > 0) logo.blend(xx, yy, shadeOfRow, a);
        }
    }
    out.png("ui/logo.png", logo);
}

}  // namespace content
