#version 330 core
in vec3 v0;  // rows of the tangent frame
in vec3 v1;
in vec3 v2;
in vec3 v3;  // world position
in vec4 v4;  // u, v, emission u, emission v
uniform sampler2D colorTexture;
uniform sampler2D emissionTexture;
uniform sampler2D waterFlag;
uniform sampler2D waterBlock;
uniform sampler2D normalTexture;
uniform vec4 unproject;  // linear-depth numerator and offset, 1 / target width and height
uniform vec4 emissionTint;  // rgb: emission colour; w: the cut height
uniform vec4 tint;
uniform vec4 waterColor;  // rgb: light scattered in water; w: extinction (negative)
layout(location = 0) out vec4 target0;  // normal
layout(location = 1) out vec4 target1;  // colour
layout(location = 2) out vec4 target2;  // emitted light

void main() {
    float h = emissionTint.w;
    if (sign(h) * v3.z > h) discard;
    vec4 col = texture(colorTexture, v4.xy, -0.5) * tint;
    vec3 m = texture(emissionTexture, v4.zw, -0.5).rgb * emissionTint.rgb;
    vec2 q = gl_FragCoord.xy * unproject.zw;
    if (texture(waterFlag, q).r == 1.0) {
        // Seen through water: fade towards the water's colour over the length in water.
        float d = unproject.x / (2.0 * gl_FragCoord.z + unproject.y - 1.0);
        float len = min(d, max(d + texture(waterBlock, q).r, 0.0));
        float tau = exp(len * waterColor.w);
        col.a *= tau;
        col.rgb = waterColor.rgb + tau * (col.rgb - waterColor.rgb);
        m = m * waterColor.rgb + tau * (m - m * waterColor.rgb);
    }
    vec3 n = normalize(2.0 * texture(normalTexture, v4.xy).rgb - 1.0);
    vec3 w = vec3(dot(v0, n), dot(v1, n), dot(v2, n));
    target0 = vec4(w / 2.0 + 0.5, col.a);
    target1 = col;
    target2 = vec4(m, col.a);
}
