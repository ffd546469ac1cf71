#version 330 core
in vec3 vPos;  // x, y, alpha
uniform mat3 transform;
uniform vec4 color;
uniform mat4 colorTransform;
out vec4 v0;
void main() {
    v0 = colorTransform * (color * vPos.z);
    gl_Position = vec4(transform * vec3(vPos.xy, 1.0), 1.0);
}
