#version 330 core
in vec4 vColor;
in vec3 vPos;  // the particle's centre
in vec4 vTex;  // the corner's offset, then its texture coordinate
uniform mat4 transform;
uniform vec2 texScale;
out vec4 v0;
out vec2 v1;
void main() {
    vec4 c = transform * vec4(vPos, 1.0);
    v0 = vColor;
    v1 = vTex.zw;
    gl_Position = vec4(c.xy + vTex.xy * texScale, c.z, c.w);
}
