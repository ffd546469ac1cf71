#version 330 core
// The sun tested against the height map, for frames without shadow maps. With AMBIENT
// defined this program follows the composition's (ambient.frag) in one source and adds the
// sun to the composition in one pass (see the end); the declarations they share are the
// composition's then.
#ifndef AMBIENT
in vec2 v0;
uniform sampler2D colorTex;
uniform sampler2D waterFlag;
uniform sampler2D depthTex;
uniform sampler2D normalTex;
uniform mat4 screenToWorld;
uniform vec3 camera;
uniform vec3 skyColor;
out vec4 target0;
#endif
uniform sampler2D heightmap;  // r: height (cells / 255) from which a column sees the sky
uniform vec3 lightDir;
uniform vec3 lightColor;
uniform vec3 invArea;  // 1 / area width, 1 / area depth, 1 / 255

float pow32(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
    return x16 * x16;
}

// The sun's light at the pixel; alpha 0 where it adds nothing. Whether the pixel is seen
// through water is read here in either pass of the composition: the sun counts a pixel as
// wet from a lower flag than the composition's marks do.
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
    bool wet = texture(waterFlag, v0).r >= 0.6;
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

    // Half a cell off the surface, a column under its open-sky height is in shadow;
    // outside the area everything is lit.
    vec3 q = (p + 0.5 * N) * invArea;
    vec3 E = lightColor;
    if (q.x > 0.0 && q.x < 1.0 && q.y > 0.0 && q.y < 1.0 && q.z < texture(heightmap, q.xy).r) E = vec3(0.0);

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

// The composition and the sun, each in the steps its own additive pass would have added.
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
