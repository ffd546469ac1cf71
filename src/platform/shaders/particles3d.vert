#version 330 core
in vec4 vColor;
in vec3 vPos;  // the particle's centre
in vec2 vTex;  // the corner's offset
uniform mat4 transform;
uniform vec2 texScale;
uniform vec4 color;
uniform mat4 colorTransform;
out vec4 v0;
void main() {
    // The offset is added in clip units before the division, so the quad faces the screen.
    vec4 c = transform * vec4(vPos, 1.0);
    v0 = colorTransform * (vColor * color);
    gl_Position = vec4(c.xy + vTex * texScale, c.z, c.w);
}
