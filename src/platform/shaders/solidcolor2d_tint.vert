#version 330 core
in vec4 vCol;
in vec2 vPos;
uniform mat3 transform;
uniform vec4 color;
uniform mat4 colorTransform;
out vec4 v0;
void main() {
    v0 = colorTransform * (vCol * color);
    gl_Position = vec4(transform * vec3(vPos, 1.0), 1.0);
}
