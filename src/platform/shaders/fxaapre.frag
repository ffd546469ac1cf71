#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
#ifdef BLOOM
uniform sampler2D bloomTex;     // the blurred bright part, smaller than the frame
uniform mat4 bloomTransform;    // its strength
#endif
out vec4 target0;

void main() {
    vec3 c = texture(colorTexture, v0).rgb;
#ifdef BLOOM
    // The glow added here as adding it onto the 8-bit frame would have left it: each
    // channel rounded to 8 bits (halves to even, as the blend unit rounds; the filtered
    // glow lands on halves often), the sum held at white.
    vec3 b = clamp((bloomTransform * vec4(texture(bloomTex, v0).rgb, 1.0)).rgb, 0.0, 1.0);
    c = min(roundEven(c * 255.0) + roundEven(b * 255.0), 255.0) / 255.0;
#endif
    vec3 t = (colorTransform * vec4(c, 1.0)).rgb;
    // The luma rides in alpha for the anti-aliasing pass.
    target0 = vec4(t, dot(t, vec3(0.299, 0.587, 0.114)));
}
