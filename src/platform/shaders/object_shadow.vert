#version 330 core
in vec3 vNormal;
in vec3 vPos;
in vec2 vTexCoord;
uniform mat4 objectTransform;
uniform mat4 transform;
uniform vec4 crop;
out vec3 v0;  // u, v, world height

void main() {
    vec4 p = objectTransform * vec4(vPos, 1.0);
    v0 = vec3(crop.xy + vTexCoord * crop.zw, p.z);
    vec4 c = transform * p;
    // Pushed back by 0.001 z + 0.004 w against self-shadowing.
    gl_Position = vec4(c.xy, 1.001 * c.z + 0.004 * c.w, c.w);
}
