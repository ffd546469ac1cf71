#version 330 core
in vec3 vPos;
in vec2 vTexCoord;
uniform mat4 transform;
uniform mat4 objectTransform;
uniform vec4 crop;
out vec2 v0;  // u, v

void main() {
    v0 = crop.xy + vTexCoord * crop.zw;
    vec4 c = transform * (objectTransform * vec4(vPos, 1.0));
    // A little in front of the model drawn the plain way.
    gl_Position = vec4(c.xy, c.z + 0.001 * c.w, c.w);
}
