#version 330 core
uniform sampler2D waterFlag;
uniform sampler2D waterDepth;
uniform sampler2D depthTex;
uniform vec4 unproject;  // linear-depth numerator and offset, 1 / target width and height
layout(location = 0) out vec4 target0;  // water_block
layout(location = 1) out vec4 target1;  // water_mask

float linearDepth(float d) {
    return unproject.x / (2.0 * d + unproject.y - 1.0);
}

void main() {
    vec2 t = gl_FragCoord.xy * unproject.zw;
    float z = gl_FragCoord.z;
    float f = texture(waterFlag, t).r;
    if (f == 0.0) discard;
    float wd = texture(waterDepth, t).r;
    if (f != 1.0 && z < wd) discard;  // in front of a surface seen from above
    float sigma = gl_FrontFacing ? -1.0 : 1.0;
    target1 = vec4(sigma * (z >= wd ? 1.0 : 0.0));
    float e = min(texture(depthTex, t).r, z);
    float v = f == 1.0 ? linearDepth(min(wd, e)) : linearDepth(e) - linearDepth(wd);
    target0 = vec4(-sigma * v);
}
