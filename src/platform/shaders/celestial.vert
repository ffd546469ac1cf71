#version 330 core
in vec3 vPos;
uniform mat4 transform;
out vec3 v0;
void main() {
    v0 = vPos;
    vec4 c = transform * vec4(vPos, 1.0);
    gl_Position = c.xyww;  // at the far end of the depth range
}
