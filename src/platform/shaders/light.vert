#version 330 core
in vec3 vPos;
uniform mat4 transform;
uniform vec2 scale;  // turns clip x and y into the targets' orientation
out vec4 v0;
void main() {
    vec4 c = transform * vec4(vPos, 1.0);
    v0 = vec4(c.xy * scale, c.zw);
    // Every fragment of a light volume lies at the middle of the depth range.
    gl_Position = vec4(c.xy, 0.0, c.w);
}
