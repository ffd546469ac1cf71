#version 330 core
in vec2 v0;
uniform sampler2D color_buffer;        // the spread of the steady lights and the sky
uniform sampler2D part1, part2, part3; // the spreads of flickering lights at full strength
uniform vec4 factors;                  // each flicker's strength this frame; 0 leaves its part out
uniform vec4 skyColor;
out vec4 target0;

// finish_light.frag over the sum of the parts, the grid they add up to.
void main() {
    vec4 grid = texture(color_buffer, v0);
    if (factors.x != 0.0) grid += factors.x * texture(part1, v0);
    if (factors.y != 0.0) grid += factors.y * texture(part2, v0);
    if (factors.z != 0.0) grid += factors.z * texture(part3, v0);
    vec4 c = clamp(grid, 0.0, 1.5);
    target0 = vec4(c.rgb + skyColor.rgb * c.a, c.a);
}
