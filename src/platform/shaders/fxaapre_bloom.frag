#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;  // the lit frame, 8 bits a channel
uniform sampler2D bloomTexture;  // the blurred bright part, smaller, read linearly
uniform mat4 bloomTransform;     // the bloom's colour matrix, as its copy onto the frame has it
uniform mat4 colorTransform;
out vec4 target0;

// fxaapre.frag over the frame with the bloom added, as the frame holds it after the bloom's
// copy was added onto it: the sum clamped and rounded to 8 bits.
void main() {
    vec3 bloom = (bloomTransform * vec4(texture(bloomTexture, v0).rgb, 1.0)).rgb;
    vec3 lit = floor(clamp(texture(colorTexture, v0).rgb + bloom, 0.0, 1.0) * 255.0 + 0.5) / 255.0;
    vec3 t = (colorTransform * vec4(lit, 1.0)).rgb;
    // The luma rides in alpha for the anti-aliasing pass.
    target0 = vec4(t, dot(t, vec3(0.299, 0.587, 0.114)));
}
