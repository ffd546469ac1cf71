#version 330 core
in vec2 v0;
uniform sampler2D colorTex;
uniform sampler2D waterFlag;
uniform sampler2D depthTex;
uniform sampler2D normalTex;
uniform sampler2D heightmap;  // r: height (cells / 255) from which a column sees the sky
uniform mat4 screenToWorld;
uniform vec3 lightDir;
uniform vec3 lightColor;
uniform vec3 camera;
uniform vec3 skyColor;
uniform vec3 invArea;  // 1 / area width, 1 / area depth, 1 / 255
out vec4 target0;

float pow32(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
    return x16 * x16;
}

void main() {
    float d = texture(depthTex, v0).r;
    if (d >= 1.0) discard;
    vec4 p4 = screenToWorld * vec4(2.0 * v0 - 1.0, 2.0 * d - 1.0, 1.0);
    vec3 p = p4.xyz / p4.w;
    vec4 albedo = texture(colorTex, v0);
    float a = albedo.a;
    vec4 stored = texture(normalTex, v0);
    vec3 N = normalize(2.0 * stored.rgb - 1.0);
    float s = stored.a;
    bool wet = texture(waterFlag, v0).r >= 0.6;
    float NdotL = dot(N, lightDir);
    float dist = length(camera - p);

    float F, g, k;
    if (wet) {
        g = a * (NdotL - 1.0) + 1.0;
        if (g <= 0.0) discard;
        F = g + 2.0 * (1.0 - a) * (1.0 - a) * (1.0 - N.z) * exp2(-0.36067376 * dist);
        k = a * s;
    } else {
        F = a * (NdotL - 0.5) + 0.5;
        if (F <= 0.0) discard;
        g = NdotL;
        k = 1.0 + sqrt(a) * (s - 1.0);
    }

    // Half a cell off the surface, a column under its open-sky height is in shadow;
    // outside the area everything is lit.
    vec3 q = (p + 0.5 * N) * invArea;
    vec3 E = lightColor;
    if (q.x > 0.0 && q.x < 1.0 && q.y > 0.0 && q.y < 1.0 && q.z < texture(heightmap, q.xy).r) E = vec3(0.0);

    vec3 c = albedo.rgb + k * k * skyColor;
    vec3 S = k <= 0.5 ? 2.0 * k * c : c + (2.0 * k - 1.0) * (1.0 - c);
    vec3 V = normalize(camera - p);
    vec3 R = -lightDir + 2.0 * NdotL * N;
    vec3 rgb = E * c * F;
    if (k > 0.005) rgb += E * S * clamp(5.0 * g, 0.0, 1.0) * pow32(max(dot(V, R), 0.0));
    target0 = vec4(rgb, 1.0);
}
