#version 330 core
in vec3 vNormal;  // part of the model layout; not read
in vec3 vPos;
in vec2 vTexCoord;
uniform mat4 transform;
uniform vec4 crop;  // offset xy, scale zw
out vec2 v0;

void main() {
    v0 = vTexCoord * crop.zw + crop.xy;
    gl_Position = transform * vec4(vPos, 1.0);
}
