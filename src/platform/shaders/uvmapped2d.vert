#version 330 core
in vec2 vPos;
in vec2 vTex;
uniform mat3 transform;
out vec2 v0;
void main() {
    v0 = vTex;
    gl_Position = vec4(transform * vec3(vPos, 1.0), 1.0);
}
