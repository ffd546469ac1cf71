#version 330 core
in vec3 v0;  // sprite corner: x and y in -1..1
uniform sampler2D star;
uniform vec3 starCol;
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;
void main() {
    vec4 s = texture(star, v0.xy * 0.5 + 0.5);
    target0 = vec4(0.0);
    target1 = vec4(0.0);
    target2 = vec4(s.rgb * starCol, s.a);
}
