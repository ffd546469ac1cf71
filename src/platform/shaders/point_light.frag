#version 330 core
in vec4 v0;
uniform sampler2D colorTex;
uniform sampler2D waterFlag;
uniform sampler2D depthTex;
uniform sampler2D normalTex;
uniform sampler3D mask;  // r: share of light a cell lets through
uniform mat4 screenToWorld;
uniform vec4 lightPos;    // position; w: the centre's depth value on screen
uniform vec4 camera;      // position; w: water extinction
uniform vec4 lightColor;  // colour; w: squared range
uniform vec3 radius;      // cells to mask coordinates
out vec4 target0;

float pow32(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
    return x16 * x16;
}

// Light left after crossing the cells between the light and the surface (L = p - light).
float occlusion(vec3 L) {
    float through = 1.0;
    for (int k = 1; k <= 8; ++k) {
        vec3 q = lightPos.xyz + 0.11 * float(k) * L;
        // f^5 stays near 0 inside a cell, so the filtered mask reads about one cell's value.
        vec3 f = 1.7411 * fract(q) - 0.87055;
        vec3 f2 = f * f;
        through *= texture(mask, (floor(q) + 0.5 + f2 * f2 * f) * radius).r;
    }
    return through;
}

void main() {
    vec2 uv = v0.xy / v0.w * 0.5 + 0.5;
    float d = texture(depthTex, uv).r;
    if (d >= 1.0) discard;
    vec4 albedo = texture(colorTex, uv);
    float a = albedo.a;
    bool wet = texture(waterFlag, uv).r >= 0.6;
    // Seen through water, a clear pixel is lit at the light's own depth when nearer.
    float depth = wet ? min(d, a * (1.0 - lightPos.w) + lightPos.w) : d;
    vec4 p4 = screenToWorld * vec4(2.0 * uv - 1.0, 2.0 * depth - 1.0, 1.0);
    vec3 p = p4.xyz / p4.w;
    vec3 L = p - lightPos.xyz;
    float L2 = dot(L, L);
    if (L2 > lightColor.w) discard;
    vec3 l = -L / sqrt(L2);

    vec4 stored = texture(normalTex, uv);
    vec3 N = normalize(2.0 * stored.rgb - 1.0);
    float s = stored.a;
    float NdotL = dot(N, l);
    float F, g, k;
    if (wet) {
        g = a * (NdotL - 1.0) + 1.0;
        if (g <= 0.0) discard;
        F = g;
        k = a * s;
    } else {
        if (NdotL <= 0.0) discard;
        F = a * NdotL;
        g = NdotL;
        k = 1.0 + sqrt(a) * (s - 1.0);
    }

    vec3 E = lightColor.rgb / (L2 + 16.0) * occlusion(L);
    if (wet) E *= exp(camera.w * length(camera.xyz - p));

    vec3 c = albedo.rgb;
    vec3 S = k <= 0.5 ? 2.0 * k * c : c + (2.0 * k - 1.0) * (1.0 - c);
    vec3 V = normalize(camera.xyz - p);
    vec3 R = -l + 2.0 * NdotL * N;
    vec3 rgb = E * c * F;
    if (k > 0.005) rgb += E * S * clamp(5.0 * g, 0.0, 1.0) * pow32(max(dot(V, R), 0.0));
    target0 = vec4(rgb, 1.0);
}
