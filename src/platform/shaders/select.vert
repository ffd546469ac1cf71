#version 330 core
in vec3 vPos;
uniform mat4 transform;

void main() {
    gl_Position = transform * vec4(vPos, 1.0);
}
