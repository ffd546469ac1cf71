#version 330 core
in vec2 v0;
uniform sampler2D color_buffer;
uniform vec4 skyColor;
out vec4 target0;
void main() {
    vec4 c = clamp(texture(color_buffer, v0), 0.0, 1.5);
    target0 = vec4(c.rgb + skyColor.rgb * c.a, c.a);
}
