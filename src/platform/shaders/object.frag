#version 330 core
in vec3 v0;  // rows of the tangent frame
in vec3 v1;
in vec3 v2;
in vec3 v3;  // world position
in vec4 v4;  // u, v, emission u, emission v
uniform sampler2D colorTexture;
uniform sampler2D normalTexture;
uniform sampler2D emissionTexture;
uniform vec4 emissionTint;  // rgb: emission colour; w: the cut height
uniform vec4 tint;
layout(location = 0) out vec4 target0;  // normal
layout(location = 1) out vec4 target1;  // colour
layout(location = 2) out vec4 target2;  // emitted light

void main() {
    // A positive cut height keeps what lies at or below it, a negative one what lies at or
    // above its size; the glow marks the cut within 0.05 on the kept side.
    float h = emissionTint.w;
    float sz = sign(h) * v3.z;
    if (sz > h) discard;
    float t = clamp((sz - (h - 0.05)) / 0.05, 0.0, 1.0);
    float glow = t * t * (3.0 - 2.0 * t);

    vec4 c = texture(colorTexture, v4.xy, -0.5);
    if (c.a < 0.5) discard;
    target1 = vec4(c.rgb * tint.rgb, 1.0);
    vec4 n = texture(normalTexture, v4.xy);
    vec3 m = normalize(2.0 * n.rgb - 1.0);
    vec3 w = vec3(dot(v0, m), dot(v1, m), dot(v2, m));
    target0 = vec4(w / 2.0 + 0.5, n.a);
    vec4 e = texture(emissionTexture, v4.zw, -0.5);
    target2 = vec4(e.rgb * emissionTint.rgb, e.a) + glow * vec4(5.0, 2.0, 1.0, 1.0);
}
