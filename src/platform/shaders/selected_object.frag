#version 330 core
in vec2 v0;  // u, v
uniform sampler2D colorTexture;
uniform sampler2D waterFlag;
uniform sampler2D waterBlock;
uniform vec4 unproject;  // linear-depth numerator and offset, 1 / target width and height
uniform vec4 waterColor;  // rgb: light scattered in water; w: extinction (negative)
uniform vec4 tint;
layout(location = 0) out vec4 target0;  // normal
layout(location = 1) out vec4 target1;  // colour
layout(location = 2) out vec4 target2;  // emitted light

void main() {
    vec4 col = texture(colorTexture, v0, -0.5);
    vec2 q = gl_FragCoord.xy * unproject.zw;
    if (texture(waterFlag, q).r == 1.0) {
        float d = unproject.x / (2.0 * gl_FragCoord.z + unproject.y - 1.0);
        float len = min(d, max(d + texture(waterBlock, q).r, 0.0));
        float tau = exp(len * waterColor.w);
        col.rgb = col.rgb * waterColor.rgb + tau * (col.rgb - col.rgb * waterColor.rgb);
    }
    vec4 o = vec4(col.rgb * tint.rgb * tint.a, col.a * tint.a);
    target0 = vec4(0.0);
    target1 = vec4(0.0, 0.0, 0.0, o.a);
    target2 = o;
}
