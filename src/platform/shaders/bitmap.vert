#version 330 core
in vec2 vPos;
uniform mat3 transform;
uniform vec4 crop;  // u, v, width, height of the region drawn
out vec2 v0;
void main() {
    v0 = crop.xy + (vPos * 0.5 + 0.5) * crop.zw;
    gl_Position = vec4(transform * vec3(vPos, 1.0), 1.0);
}
