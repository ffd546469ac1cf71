#version 330 core
// PLAIN_FACES leaves out the overlay and the selection grid, for faces drawn without them:
// the software rasteriser runs both sides of a branch, texture reads included. OPAQUE_FACES
// leaves out the cut-out, for faces whose layers have no alpha under 0.5: without a discard
// the rasteriser tests and writes depth before the program runs.
in vec3 v0;  // rows of the tangent frame
in vec3 v1;
in vec3 v2;
in vec3 v3;  // world position
in vec4 v4;  // u, v, layer, overlay
uniform sampler2DArray colorTexture;
uniform sampler2DArray normalTexture;
#ifndef PLAIN_FACES
uniform sampler2D gridTexture;
uniform vec4 gridColor;  // a <= 0 turns the grid off
uniform vec4 gridDir;    // xyz: weight per normal direction; w = 1: by the normal's size only
#endif
layout(location = 0) out vec4 target0;  // normal
layout(location = 1) out vec4 target1;  // colour
layout(location = 2) out vec4 target2;  // emitted light

void main() {
    vec2 uv = v4.xy;
    vec4 c = texture(colorTexture, vec3(uv, v4.z), -0.5);
#ifndef OPAQUE_FACES
    if (c.a < 0.5) discard;
#endif
    vec4 n = texture(normalTexture, vec3(uv, v4.z));
#ifndef PLAIN_FACES
    if (v4.w > 0.0) {
        // The overlay's colour counts as premultiplied by its alpha.
        vec4 o = texture(colorTexture, vec3(uv, v4.w - 1.0), -0.5);
        c.rgb = c.rgb * (1.0 - o.a) + o.rgb;
        n = n + o.a * (texture(normalTexture, vec3(uv, v4.w - 1.0)) - n);
    }
#endif
    vec3 m = normalize(2.0 * n.rgb - 1.0);
    vec3 w = vec3(dot(v0, m), dot(v1, m), dot(v2, m));
    target0 = vec4(w / 2.0 + 0.5, n.a);
    target1 = vec4(c.rgb, 1.0);
    target2 = vec4(0.0);
#ifndef PLAIN_FACES
    if (gridColor.a > 0.0) {
        vec3 face = vec3(v0.z, v1.z, v2.z);
        vec3 d = gridDir.w == 1.0 ? abs(face) : face;
        target2 = dot(d, gridDir.xyz) * (texture(gridTexture, 2.0 * uv) * gridColor);
    }
#endif
}
