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
uniform vec3 ambient;
uniform vec3 lightPos;
uniform vec3 lightColor;
layout(location = 0) out vec4 target0;  // icon normal
layout(location = 1) out vec4 target1;  // icon colour

void main() {
    float h = emissionTint.w;
    float sz = sign(h) * v3.z;
    if (sz > h) discard;
    float t = clamp((sz - (h - 0.05)) / 0.05, 0.0, 1.0);
    float glow = t * t * (3.0 - 2.0 * t);

    vec4 col = texture(colorTexture, v4.xy, -0.5) * tint;
    if (col.a < 0.1) discard;
    vec4 n = texture(normalTexture, v4.xy);
    vec3 m = normalize(2.0 * n.rgb - 1.0);
    vec3 w = vec3(dot(v0, m), dot(v1, m), dot(v2, m));
    float spec = n.a;
    vec4 e = texture(emissionTexture, v4.zw, -0.5);

    vec3 base = col.rgb * ambient + e.rgb * emissionTint.rgb + glow * vec3(5.0, 2.0, 1.0);
    float beta = min(dot(base, base), 1.0);
    vec3 d = v3 - lightPos;
    vec3 l = -d / length(d);
    float a = dot(w, l);
    vec3 atten = lightColor / (dot(d, d) + 16.0);
    vec3 r = base + a * (atten * col.rgb);
    if (spec > 0.005) {
        vec3 s = spec <= 0.5 ? 2.0 * spec * col.rgb : col.rgb + (2.0 * spec - 1.0) * (1.0 - col.rgb);
        vec3 refl = -l - 2.0 * dot(w, -l) * w;
        r += pow(max(dot(l, refl), 0.0), 32.0) * (atten * s);
    }
    target1 = vec4(a > 0.0 ? r : base, col.a);
    // The stored normal shrinks toward zero as the base light grows.
    target0 = vec4((w / 2.0) * (1.0 - beta) + 0.5, col.a);
}
