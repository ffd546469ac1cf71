#version 330 core
in vec3 vPos;  // world position
uniform mat4 transform;
out vec2 v0;  // the wave coordinate
// The same pixels in every program built on it (the surfaces and their marks).
invariant gl_Position;

void main() {
    v0 = vPos.xy;
    vec4 c = transform * vec4(vPos, 1.0);
    // The surface pushed very slightly back.
    gl_Position = vec4(c.xy, 1.00001 * c.z + 0.00001, c.w);
}
