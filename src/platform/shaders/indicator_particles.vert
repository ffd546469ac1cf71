#version 330 core
in vec4 vColor;
in vec3 vPos;  // the marker's centre
in vec4 vTex;  // the corner's offset, then its texture coordinate
uniform mat4 transform;
uniform vec2 texScale;
out vec4 v0;
out vec2 v1;
void main() {
    vec4 c = transform * vec4(vPos, 1.0);
    // Faded in from a view depth of 2 to 4.
    float s = clamp((c.w - 2.0) * 0.5, 0.0, 1.0);
    v0 = vColor * (s * s * (3.0 - 2.0 * s));
    v1 = vTex.zw;
    // The offset grows with depth: a nearly constant size on screen.
    vec2 xy = c.xy + vTex.xy * texScale * (c.w * 0.03125 + 0.5);
    // At the middle of the depth range; within 2 units of the camera beyond the far plane.
    float z = c.w <= 2.0 ? 100.0 : 0.0;
    gl_Position = vec4(xy, z, c.w);
}
