#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;  // rgb colour, luma in alpha
uniform vec2 sampleDist;         // one texel of the source
out vec4 target0;

// OPAQUE: the alpha written is 1, for an output that is opaque under the view; a pass that
// kept the output's alpha by its write mask would read every pixel back to merge it.
void finish(vec4 c) {
#ifdef OPAQUE
    c.a = 1.0;
#endif
    target0 = c;
}

void main() {
    vec2 h = sampleDist * 0.5;
    float nw = texture(colorTexture, v0 + vec2(-h.x, -h.y)).a;
    float ne = texture(colorTexture, v0 + vec2(h.x, -h.y)).a + 0.0026041667;
    float sw = texture(colorTexture, v0 + vec2(-h.x, h.y)).a;
    float se = texture(colorTexture, v0 + vec2(h.x, h.y)).a;
    vec4 m = texture(colorTexture, v0);
    float lumaMin = min(min(nw, ne), min(sw, se));
    float lumaMax = max(max(nw, ne), max(sw, se));
    if (max(lumaMax, m.a) - min(lumaMin, m.a) < max(0.05, lumaMax * 0.125)) {
        finish(m);
        return;
    }
    vec2 dir = vec2((sw - ne) + (se - nw), (sw - ne) - (se - nw));
    vec2 d1 = normalize(dir);
    vec4 a = texture(colorTexture, v0 - d1 * h) + texture(colorTexture, v0 + d1 * h);
    vec2 d2 = clamp(d1 / (4.0 * min(abs(d1.x), abs(d1.y))), -2.0, 2.0);
    vec4 b = texture(colorTexture, v0 - 2.0 * d2 * sampleDist) + texture(colorTexture, v0 + 2.0 * d2 * sampleDist);
    vec4 full = b * 0.25 + a * 0.25;
    finish((full.a < lumaMin || full.a > lumaMax) ? a * 0.5 : full);
}
