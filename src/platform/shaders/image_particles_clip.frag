#version 330 core
in vec4 v0;  // vertex colour
in vec2 v1;  // texture coordinate
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
uniform vec3 normal;  // written for every particle, in the stored form
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;
void main() {
    vec4 s = texture(colorTexture, v1, -0.5);
    vec4 c = colorTransform * s;
    float a = c.a;
    // A fading particle dissolves in a pattern fixed to its texture, not by blending.
    float h = fract(sin(910.69666 * v1.x + 374.29312 * v1.y) * 49824.215);
    if (a < 0.75 || v0.a < h) discard;
    target0 = vec4(normal * a, a);
    target1 = vec4(c.rgb * v0.rgb, a);
    target2 = vec4(0.0, 0.0, 0.0, a);
}
