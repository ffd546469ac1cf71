#include "LogoImage.h"

#include <algorithm>
#include <cmath>

#include "IsoCube.h"

namespace content {

void LogoImage::generate(const FontFace& face, const std::map<std::string, Canvas>& materials, OutputFolder& out) {
    Canvas logo(WIDTH, HEIGHT);
    // A low step of blocks under the name, drawn back to front. The picture is no taller
    // than its content, so the menus that open under it on the title leave it clear.
    const struct {
        float x, y;
        const char *top, *side;
    } blocks[] = {
        {144, 116, "stone", "stone"},         {312, 116, "grass_top", "grass_side"},
        {116, 130, "grass_top", "grass_side"}, {172, 130, "grass_top", "grass_side"},
        {228, 130, "stone", "stone"},         {284, 130, "sand", "sand"},
        {340, 130, "dirt", "dirt"},
    };
    for (const auto& b : blocks) IsoCube::draw(logo, b.x, b.y, 56, materials.at(b.top), materials.at(b.side));

    const std::u32string name = U"quonda";
    const float px = 130;
    const float x = (WIDTH - face.measure(name, px)) / 2, baseline = 104;
    // A dark rim: the name stamped around a circle, under the filled name.
    for (int i = 0; i < 16; ++i) {
        const float a = i * 0.39269908f;
        face.draw(logo, name, px, x + 5 * std::cos(a), baseline + 5 * std::sin(a), rgb(0x1e2430));
    }
    Canvas fill(WIDTH, HEIGHT);
    face.draw(fill, name, px, x, baseline, rgb(0xffffff));
    for (int yy = 0; yy < HEIGHT; ++yy) {
        const Rgba shadeOfRow = mix(rgb(0xffe08a), rgb(0xe0782a), std::clamp((yy - 20) / 90.0f, 0.0f, 1.0f));
        for (int xx = 0; xx < WIDTH; ++xx) {
            const float a = fill.at(xx, yy).a;
            if (a > 0) logo.blend(xx, yy, shadeOfRow, a);
        }
    }
    out.png("ui/logo.png", logo);
}

}  // namespace content
