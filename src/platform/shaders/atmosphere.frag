#version 330 core
in vec3 v0;  // view direction
uniform sampler2D scatterMap;  // sky colour by the sine of the elevation
uniform vec3 scatterCol;
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;
void main() {
    vec4 c = texture(scatterMap, vec2(v0.z / length(v0), 0.0));
    target0 = vec4(0.0);
    target1 = vec4(0.0, 0.0, 0.0, 1.0);
    target2 = vec4(c.rgb * scatterCol, c.a);
}
