#version 330 core
// With AMBIENT defined this program follows the composition's (ambient.frag) in one source
// and adds the sun to the composition in one pass (see the end); the declarations they
// share are the composition's then.
#ifndef AMBIENT
in vec2 v0;
uniform sampler2D depthTex;
uniform sampler2D colorTex;
uniform sampler2D waterFlag;
uniform sampler2D normalTex;
uniform mat4 screenToWorld;
uniform vec3 camera;
uniform vec3 skyColor;
out vec4 target0;
#endif
uniform sampler2D wave;
uniform sampler2DShadow shadowMaps0;
uniform sampler2DShadow shadowMaps1;
uniform sampler2DShadow shadowMaps2;
uniform sampler2DShadow shadowMaps3;
uniform vec3 unproject;  // view distance to depth value (x / t - y); z: water surface height
uniform vec3 lightDir;
uniform vec4 waveParams1;  // scroll, then scale per world unit, of the wave image
uniform vec4 splitPane;    // depth values where shadow splits 0, 1 and 2 end
uniform mat4 shadowMats0;
uniform vec4 crop;  // light clip to shadow-map coordinate and depth
uniform mat4 shadowMats1;
uniform mat4 shadowMats2;
uniform mat4 shadowMats3;
uniform vec3 lightColor;

// The frame may draw the pixels seen through air and those seen through water as two
// passes, so that a rasteriser running blocks of pixels in lockstep pays for the light
// shafts only where water is: PATH 1 lights every pixel as dry and reads no water flag,
// PATH 2 every pixel as wet; the frame chooses the pixels of each by a depth test on the
// marks the composition left (see ambient.frag). 0, the default, decides per pixel.
#ifndef PATH
#define PATH 0
#endif

float compareAt(sampler2DShadow map, mat4 toLight, vec3 q) {
    vec3 t = (toLight * vec4(q, 1.0)).xyz;
    return texture(map, vec3(t.xy * crop.xy + crop.zw, t.z * crop.x + crop.z));
}

// 1 where the sun reaches q, 0 in shadow; the split follows the depth value z. With SPLIT
// defined the pixels seen through air are drawn one mark per pass, chosen by the marks of
// ambient.frag: a rasteriser running blocks of pixels in lockstep would otherwise read all
// four maps for every pixel. Mark 2 holds the last two splits, whose pass reads both maps.
float shadowAt(vec3 q, float z) {
#if defined(SPLIT) && PATH == 1
#if SPLIT == 0
    return compareAt(shadowMaps0, shadowMats0, q);
#elif SPLIT == 1
    return compareAt(shadowMaps1, shadowMats1, q);
#else
    if (z < splitPane.z) return compareAt(shadowMaps2, shadowMats2, q);
    return compareAt(shadowMaps3, shadowMats3, q);
#endif
#endif
    if (z < splitPane.x) return compareAt(shadowMaps0, shadowMats0, q);
    if (z < splitPane.y) return compareAt(shadowMaps1, shadowMats1, q);
    if (z < splitPane.z) return compareAt(shadowMaps2, shadowMats2, q);
    return compareAt(shadowMaps3, shadowMats3, q);
}

// Sunlight with its caustics at a point on the view ray at parameter t.
float causticAt(vec3 q, float t, float dist) {
    float reach = max((unproject.z - q.z) / (lightDir.z + 0.1), 0.0);
    float w = texture(wave, (q.xy + lightDir.xy * reach) * waveParams1.zw + waveParams1.xy).b;
    return shadowAt(q, unproject.x / (dist * t) - unproject.y) * w;
}

float pow32(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
    return x16 * x16;
}

// The sun's light at the pixel; alpha 0 where it adds nothing.
vec4 sunLight() {
    vec3 eye = camera.xyz;
    float d = texture(depthTex, v0).r;
    if (d >= 1.0) return vec4(0.0);
    vec4 p4 = screenToWorld * vec4(2.0 * v0 - 1.0, 2.0 * d - 1.0, 1.0);
    vec3 p = p4.xyz / p4.w;
    vec4 albedo = texture(colorTex, v0);
    float a = albedo.a;
    vec4 stored = texture(normalTex, v0);
    vec3 N = normalize(2.0 * stored.rgb - 1.0);
    float s = stored.a;
#if PATH == 1
    const bool wet = false;  // the other path is compiled out
#elif PATH == 2
    const bool wet = true;
#else
    bool wet = texture(waterFlag, v0).r >= 0.6;
#endif
    float NdotL = dot(N, lightDir);
    float dist = length(eye - p);

    float F, g, k;
    if (wet) {
        g = a * (NdotL - 1.0) + 1.0;
        if (g <= 0.0) return vec4(0.0);
        F = g + 2.0 * (1.0 - a) * (1.0 - a) * (1.0 - N.z) * exp2(-0.36067376 * dist);
        k = a * s;
    } else {
        F = a * (NdotL - 0.5) + 0.5;
        if (F <= 0.0) return vec4(0.0);
        g = NdotL;
        k = 1.0 + sqrt(a) * (s - 1.0);
    }

    vec3 E;
    if (wet) {
        // Light shafts: five samples along the view ray, weights falling by 0.7, then one
        // at the surface weighted by how much of it shows through the water.
        float stepT = dist < 24.0 ? 0.16666667 : 4.0 / dist;
        float r = fract(sin(910.69666 * v0.x + 374.29312 * v0.y) * 49824.215);
        float t = r * stepT;
        float sum = 0.0, weight = 1.0;
        for (int i = 0; i < 5; ++i) {
            sum += weight * causticAt(eye + t * (p - eye), t, dist);
            weight *= 0.7;
            t += stepT;
        }
        float last = t + a * (1.0 - t);
        sum += (9.83193 * a + 0.16806999) * causticAt(eye + last * (p - eye), last, dist);
        E = lightColor * sum / (9.83193 * a + 2.94117);
    } else {
        E = shadowAt(p, d) * lightColor;
    }

    vec3 c = albedo.rgb + k * k * skyColor;
    vec3 S = k <= 0.5 ? 2.0 * k * c : c + (2.0 * k - 1.0) * (1.0 - c);
    vec3 V = normalize(eye - p);
    vec3 R = -lightDir + 2.0 * NdotL * N;
    vec3 rgb = E * c * F;
    if (k > 0.005) rgb += E * S * clamp(5.0 * g, 0.0, 1.0) * pow32(max(dot(V, R), 0.0));
    return vec4(rgb, 1.0);
}

#ifdef AMBIENT
// A colour in the steps of the 8-bit lit image: clamped, then the nearest step (an even one
// at a tie) as the target's blend rounds it.
vec3 steps(vec3 c) {
    return roundEven(clamp(c, 0.0, 1.0) * 255.0);
}

// The composition and the sun, each in the steps its own additive pass would have added:
// the one pass adds what the two did, since additions that saturate come to the same sum
// in any order.
void main() {
    vec4 ambient = ambientLight();
    vec4 sun = sunLight();
    target0 = vec4((steps(ambient.rgb) + steps(sun.rgb)) / 255.0, min(ambient.a + sun.a, 1.0));
}
#else
void main() {
    vec4 sun = sunLight();
    if (sun.a == 0.0) discard;
    target0 = sun;
}
#endif
