#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
out vec4 target0;

// With BLOOM defined the pass also adds the bloom, which the frame then draws as no pass of
// its own: the blurred bright part (linear) through the strength's colour matrix, as the
// bloom's own additive copy onto the lit image would have done.
#ifdef BLOOM
uniform sampler2D bloomTexture;
uniform mat4 bloomTransform;

// A colour in the steps of the 8-bit lit image: clamped, then the nearest step (an even one
// at a tie) as the target's blend rounds it.
vec3 steps(vec3 c) {
    return roundEven(clamp(c, 0.0, 1.0) * 255.0);
}
#endif

void main() {
    vec3 c = texture(colorTexture, v0).rgb;
#ifdef BLOOM
    // Added in steps, saturating, as the blend into the 8-bit lit image would, and read back
    // as a step of that image reads (a 256th, scaled by 256/255): the luma's ties then round
    // alike too, and the picture is the same step for step.
    vec3 glow = (bloomTransform * vec4(texture(bloomTexture, v0).rgb, 1.0)).rgb;
    vec3 k = min(steps(c) + steps(glow), 255.0);
    c = (k / 256.0) * (256.0 / 255.0);
#endif
    vec3 t = (colorTransform * vec4(c, 1.0)).rgb;
    // The luma rides in alpha for the anti-aliasing pass.
    target0 = vec4(t, dot(t, vec3(0.299, 0.587, 0.114)));
}
