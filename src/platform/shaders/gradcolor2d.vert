#version 330 core
in vec2 vPos;
uniform mat3 transform;
uniform mat4 colorTransform;
uniform vec4 from;
uniform vec4 to;
out vec4 v0;
void main() {
    // From at the quad's bottom edge (y = -1) to the top edge (y = 1).
    float t = vPos.y * 0.5 + 0.5;
    v0 = colorTransform * (from + t * (to - from));
    gl_Position = vec4(transform * vec3(vPos, 1.0), 1.0);
}
