#version 330 core
in vec2 vPos;
uniform mat3 transform;
uniform mat4 colorTransform;
uniform vec4 color;
out vec4 v0;
void main() {
    v0 = colorTransform * color;
    gl_Position = vec4(transform * vec3(vPos, 1.0), 1.0);
}
