#version 330 core
in vec2 vPos;
in vec3 vTex;  // u, v, wiggle phase
uniform vec2 wiggle;  // shared phase, amplitude
uniform mat3 transform;
out vec2 v0;
void main() {
    v0 = vTex.xy;
    // Each corner circles its rest position; phases 1 apart are 8.664139 radians apart.
    float a = vTex.z * 8.664139 + wiggle.x;
    vec2 p = vPos + wiggle.y * vec2(cos(a), sin(a));
    gl_Position = vec4(transform * vec3(p, 1.0), 1.0);
}
