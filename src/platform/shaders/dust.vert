#version 330 core
in vec3 vPos;
uniform mat4 transform;
uniform vec2 scale;  // turns clip x and y into the targets' orientation
uniform mat4 screenToWorld;
out float v0;
out vec4 v1;
out vec4 v2;
void main() {
    vec4 c = transform * vec4(vPos, 1.0);
    vec4 oriented = vec4(c.xy * scale, c.zw);
    float fade = length(oriented) / 128.0;
    v0 = exp(-fade * fade);
    v1 = oriented;
    v2 = screenToWorld * oriented;  // the volume point in world space, homogeneous
    gl_Position = vec4(c.xy, 0.0, c.w);
}
