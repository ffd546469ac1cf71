#version 330 core
in vec4 v0;
uniform sampler2D colorTex;
uniform sampler2D waterFlag;
uniform sampler2D depthTex;
uniform sampler2D normalTex;
uniform sampler2D spot_texture;
uniform sampler3D mask;  // r: share of light a cell lets through
uniform mat4 screenToWorld;
uniform vec4 lightPos;      // position; w: the centre's depth value on screen
uniform mat4 posToFrustum;  // world to frustum: x, y across, z depth 0..1
uniform vec4 lightColor;    // colour; w: weight of the frustum depth in the fall-off
uniform vec4 crop;          // the spot image's atlas rectangle
uniform vec3 radius;        // cells to mask coordinates
uniform vec4 camera;        // position; w: water extinction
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
    float depth = wet ? min(d, a * (1.0 - lightPos.w) + lightPos.w) : d;
    vec4 p4 = screenToWorld * vec4(2.0 * uv - 1.0, 2.0 * depth - 1.0, 1.0);
    vec3 p = p4.xyz / p4.w;

    // The divisor keeps points at the apex finite.
    vec3 f = (posToFrustum * vec4(p, 1.0)).xyz;
    float across = 0.99 * f.z + 0.01;
    vec3 fr = vec3(f.xy / across, 2.0 * f.z - 1.0);
    if (any(greaterThan(abs(fr), vec3(1.0)))) discard;

    vec3 l = normalize(lightPos.xyz - p);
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

    vec3 E = lightColor.rgb / (f.z * f.z * lightColor.w + 16.0);
    // The image's u follows the frustum's y, its v the frustum's x.
    E *= texture(spot_texture, (0.5 - 0.5 * fr.yx) * crop.zw + crop.xy).rgb;
    E *= occlusion(p - lightPos.xyz);
    if (wet) E *= exp(camera.w * length(camera.xyz - p));

    vec3 c = albedo.rgb;
    vec3 S = k <= 0.5 ? 2.0 * k * c : c + (2.0 * k - 1.0) * (1.0 - c);
    vec3 V = normalize(camera.xyz - p);
    vec3 R = -l + 2.0 * NdotL * N;
    vec3 rgb = E * c * F;
    if (k > 0.005) rgb += E * S * clamp(5.0 * g, 0.0, 1.0) * pow32(max(dot(V, R), 0.0));
    target0 = vec4(rgb, 1.0);
}
