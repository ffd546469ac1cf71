#version 330 core
in vec2 v0;
uniform sampler2D waterMask;
uniform sampler2D waterFlag;
uniform sampler2D waterDepth;
uniform sampler2D depthTex;
uniform vec2 unproject;  // linear-depth numerator and offset
out vec4 target0;

float linearDepth(float d) {
    return unproject.x / (2.0 * d + unproject.y - 1.0);
}

void main() {
    if (texture(waterMask, v0).r < 0.5) discard;
    float lw = linearDepth(texture(waterDepth, v0).r);
    if (texture(waterFlag, v0).r == 1.0)
        target0 = vec4(min(lw - linearDepth(texture(depthTex, v0).r), 0.0));
    else
        target0 = vec4(-lw);
}
