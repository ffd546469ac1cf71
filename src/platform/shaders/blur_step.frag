#version 330 core
in vec2 v0;
uniform sampler2D color_buffer;  // the grid before this step
uniform sampler2D weights;       // the step's factors from blur_weights.frag
uniform vec4 lightDim;           // X, Z, 1 / X, 1 / Z
out vec4 target0;

// One propagation step as blur.frag computes it, with the mask's part read from the
// factors worked out for this grid: one texel in place of seven mask texels.
vec4 sum;

void gather(float m, vec2 at) {
    if (m > 0.0) sum += m * texture(color_buffer, at);
}

void main() {
    float u = v0.x, v = v0.y;
    vec4 w = texture(weights, v0);
    // The bytes of g and b: whole numbers below 2^24, exact in a float.
    vec2 high = floor(w.gb / 65536.0);
    vec2 rest = w.gb - high * 65536.0;
    vec2 mid = floor(rest / 256.0);
    vec2 low = rest - mid * 256.0;
    const float unit = 1.0 / 255.0;
    float dx = lightDim.z * lightDim.w;
    sum = texture(color_buffer, v0);
    gather(low.x * unit, vec2(u - dx, v));
    gather(mid.x * unit, vec2(u, v - lightDim.z));
    gather(high.x * unit, vec2(u + dx, v));
    gather(low.y * unit, vec2(u, v + lightDim.z));
    gather(mid.y * unit, vec2(u - lightDim.w, v));
    gather(high.y * unit, vec2(u + lightDim.w, v));
    target0 = sum * w.r;
}
