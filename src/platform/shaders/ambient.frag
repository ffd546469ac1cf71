#version 330 core
in vec2 v0;
uniform sampler2D depthTex;
uniform sampler2D colorTex;
uniform sampler2D normalTex;
uniform sampler2D waterFlag;
uniform sampler2D light;       // the light grid: height slices side by side
uniform mat4 screenToWorld;
uniform vec4 camera;           // camera position; the square of the fog value
uniform vec3 lightOffset;      // world position of the grid's first cell corner
uniform vec4 lightDim;         // 1 / X, 1 / Z, Z, 0.5 / X
uniform vec3 skyColor;
out vec4 target0;

// The frame draws the two paths of a pixel as two passes, so that a rasteriser running
// blocks of pixels in lockstep never pays for the path none of them takes; 0, the default,
// draws both in one pass. A software rasteriser pays for a discard rather than skipping
// the rest, while a depth test that runs before the program rejects a whole block, so the
// passes of the frame leave the choice of pixels to its depth test:
// - PATH 3 writes no colour, only a depth that files the pixel for that test: 1 where
//   nothing was drawn, 0 where the view is under water (flag 1), and 0.5, the depth of the
//   screen quad, for every other pixel (or a mark per shadow split, see SPLITS below).
// - PATH 1, the pixels seen through air, reads no water flag: the frame draws it behind an
//   equal test on those marks, or, in frames whose water passes did not run (no flag is
//   1), with no test at all; a pixel with nothing drawn then adds zero, which the additive
//   blend leaves as it was.
// - PATH 2, the pixels seen through water, is drawn behind a greater test on the marks.
#ifndef PATH
#define PATH 0
#endif

// A world point as a grid point, clamped half a horizontal cell inside the window.
vec3 gridPoint(vec3 p) {
    return clamp((p - lightOffset) * lightDim.xxy, lightDim.w, 1.0 - lightDim.w);
}

// The grid's light at a grid point, blended between the two height slices around it.
vec4 gridLight(vec3 g) {
    float t = g.z * lightDim.z - 0.5;
    float k = floor(t);
    float kc = clamp(k, 0.0, lightDim.z - 1.0);
    vec4 c0 = texture(light, vec2((g.x + kc) * lightDim.y, g.y));
    if (k >= 0.0 && k < lightDim.z - 1.0) {
        vec4 c1 = texture(light, vec2((g.x + kc + 1.0) * lightDim.y, g.y));
        return c0 + (t - k) * (c1 - c0);
    }
    return c0;
}

#if PATH == 3
#ifdef SPLITS
// With SPLITS defined the marks of the pixels seen through air also name the shadow split
// their depth falls in, as the sun's shadowAt chooses it (see directional_light.frag): 0.5
// for split 0, then a step of 0.125 per split, all above the water's 0, so that a greater
// test at 0.5 still picks the pixels seen through water. The composition with the sun then
// draws one pass per mark behind an equal test at it, each reading one shadow map but the
// last: the two farthest splits share a mark and a pass, since few pixels lie that far and
// a pass costs a rasteriser a good part of its work on the pixels its test leaves out.
uniform vec4 splitPane;  // depth values where shadow splits 0, 1 and 2 end

float dryMark(float d) {
    float split = d < splitPane.x ? 0.0 : (d < splitPane.y ? 1.0 : 2.0);
    return 0.5 + 0.125 * split;
}
#else
float dryMark(float d) {
    return 0.5;
}
#endif

// With DRY defined no water flag is read: for the pixels where none can be set.
void main() {
    target0 = vec4(0.0);
    float d = texture(depthTex, v0).r;
#ifdef DRY
    gl_FragDepth = d >= 1.0 ? 1.0 : dryMark(d);
#else
    gl_FragDepth = d >= 1.0 ? 1.0 : (texture(waterFlag, v0).r == 1.0 ? 0.0 : dryMark(d));
#endif
}
#else
// The pixel's light from the grid, fog and sky.
vec4 ambientLight() {
    float d = texture(depthTex, v0).r;
#if PATH == 1
    const bool throughWater = false;  // the other path is compiled out
#elif PATH == 2
    const bool throughWater = true;
#else
    if (d >= 1.0) discard;  // no geometry: nothing to add
    bool throughWater = texture(waterFlag, v0).r == 1.0;
#endif
    vec4 q = screenToWorld * vec4(2.0 * v0 - 1.0, 2.0 * d - 1.0, 1.0);
    vec3 p = q.xyz / q.w;
    vec4 albedo = texture(colorTex, v0);
    vec4 nn = texture(normalTex, v0);
    vec3 h = nn.rgb - 0.5;
    float s = nn.a;
    vec3 toCam = camera.xyz - p;
    float dist2 = dot(toCam, toCam);
    float fogArg = dist2 * camera.w;
    vec3 g = gridPoint(p + h);
    float r = fract(sin(910.69666 * (p.x + v0.x) + 374.29312 * (fogArg + v0.y)) * 49824.215);
    float dist = sqrt(dist2);
    float sky = 1.0 + albedo.a * (s * s - 1.0);

    vec3 colour;
    if (throughWater) {
        // Seen through water: gather the light along the view ray.
        float stepSize = dist < 8.0 ? 0.25 : 2.0 / dist;
        vec3 c = gridPoint(camera.xyz);
        vec3 ray = g - c;
        vec4 sum = gridLight(c + stepSize * r * ray) + 0.7 * gridLight(c + stepSize * (r + 1.0) * ray) +
                   0.48999998 * gridLight(c + stepSize * (r + 2.0) * ray) +
                   0.343 * gridLight(c + stepSize * (r + 3.0) * ray);
        const float f = 0.0986972;
        colour = sum.rgb * albedo.rgb * f + sum.a * f * skyColor * sky;
    } else {
        vec4 l = gridLight(g);
        colour = albedo.rgb * l.rgb * 0.25 * exp(-fogArg) + 0.25 * l.a * skyColor * sky;
    }

    // Dark surfaces close to the camera are lifted a little, dithered by the noise.
    const vec3 lumaWeights = vec3(0.2989, 0.587, 0.1141);
    float near = 0.5 * exp(-10000.0 * fogArg) * (1.0 - min(4.0 * dot(colour, lumaWeights), 1.0));
    near *= dot(h, toCam / dist) * dot(albedo.rgb, lumaWeights);
    vec4 lit = vec4(colour + near * (0.5 + 0.5 * r), 1.0);
#if PATH == 1
    if (d >= 1.0) lit = vec4(0.0);  // a choice, not a branch: nothing to add
#endif
    return lit;
}

// With SUN defined the sun's program follows in the same source and draws the pixel.
#ifndef SUN
void main() {
    target0 = ambientLight();
}
#endif
#endif
