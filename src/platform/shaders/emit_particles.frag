#version 330 core
in vec4 v0;  // colour
in vec2 v1;  // texture coordinate
uniform sampler2D colorTexture;
uniform sampler2D waterFlag;
uniform sampler2D waterBlock;  // r: added to a linear depth, the ray's length in water
uniform vec4 unproject;        // linear depth x / (2z + y - 1), x = 0: no water; 1 / target size
uniform mat4 colorTransform;
uniform vec4 waterColor;  // tint; w: extinction per linear depth (negative)
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;
void main() {
    vec4 p = colorTransform * texture(colorTexture, v1, -0.5) * v0;
    vec3 colour = p.rgb;
    if (unproject.x != 0.0) {
        vec2 pixel = gl_FragCoord.xy * unproject.zw;
        if (texture(waterFlag, pixel).r == 1.0) {
            float L = unproject.x / (2.0 * gl_FragCoord.z + unproject.y - 1.0);
            float e = exp(min(L, max(L + texture(waterBlock, pixel).r, 0.0)) * waterColor.w);
            colour *= waterColor.rgb + e * (1.0 - waterColor.rgb);
        }
    }
    target0 = vec4(0.0);
    target1 = vec4(0.0, 0.0, 0.0, p.a);
    target2 = vec4(colour, p.a);
}
