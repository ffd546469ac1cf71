#version 330 core
in vec4 vCol;
in vec2 vPos;
in vec2 vTex;
uniform mat3 transform;
out vec4 v0;
out vec2 v1;
void main() {
    v0 = vCol;
    v1 = vTex;
    gl_Position = vec4(transform * vec3(vPos, 1.0), 1.0);
}
