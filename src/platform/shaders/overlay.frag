#version 330 core
in vec2 v0;
uniform sampler2D depthTex;
uniform sampler2D colorTexture;
uniform vec4 unproject;  // linear-depth numerator and offset, 1 / target width and height
uniform vec4 emit;       // emissive share per channel; reach
uniform mat4 colorTransform;
layout(location = 0) out vec4 target0;  // colour
layout(location = 1) out vec4 target1;  // emitted light

void main() {
    float z = gl_FragCoord.z;
    float ds = texture(depthTex, gl_FragCoord.xy * unproject.zw).r;
    if (z >= ds) discard;  // not in front of the scene surface
    float gap = unproject.x / (2.0 * ds + unproject.y - 1.0) - unproject.x / (2.0 * z + unproject.y - 1.0);
    if (gap >= emit.w) discard;  // floats too far in front
    float t = clamp((emit.w - gap) / (0.875 * emit.w), 0.0, 1.0);
    vec4 c = colorTransform * texture(colorTexture, v0, -0.5);
    c *= t * t * (3.0 - 2.0 * t);
    target0 = vec4(c.rgb * (1.0 - emit.rgb), c.a);
    target1 = vec4(c.rgb * emit.rgb, c.a);
}
