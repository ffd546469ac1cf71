#version 330 core
in vec2 v0;
uniform sampler2D depthTex;
uniform sampler2D waterBlock;
uniform sampler2D waterMask;
uniform vec2 unproject;  // linear-depth numerator and offset
out vec4 target0;

void main() {
    // 1.99998 rather than 2 keeps the far value's linear depth finite.
    float ls = unproject.x / (1.99998 * texture(depthTex, v0).r + unproject.y - 1.0);
    if (ls + texture(waterBlock, v0).r < 0.01) {
        target0 = vec4(0.0);  // blocking models fill the whole ray: no water here
    } else {
        if (texture(waterMask, v0).r < 0.5) discard;
        target0 = vec4(1.0);  // seen from inside water
    }
    gl_FragDepth = 0.9999999;
}
