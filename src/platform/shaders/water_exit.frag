#version 330 core
in vec2 v0;
uniform sampler2D waterFlag;
uniform sampler2D waterDepth;
uniform sampler2D colorTex;
out vec4 target0;

void main() {
    vec4 f = texture(waterFlag, v0);
    if (f.r == 0.0) discard;
    // Weighted by 1 - T over the surface's normal; the lighting passes rebuild the water
    // surface's position from its depth.
    target0 = vec4(f.gba, 1.0 - texture(colorTex, v0).a);
    gl_FragDepth = texture(waterDepth, v0).r;
}
