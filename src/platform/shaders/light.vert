#version 330 core
in vec3 vPos;
uniform mat4 transform;
uniform vec2 scale;  // turns clip x and y into the targets' orientation
uniform float volumeDepth;  // normalised device depth of every fragment, for a test on marks
out vec4 v0;
void main() {
    vec4 c = transform * vec4(vPos, 1.0);
    v0 = vec4(c.xy * scale, c.zw);
    // Every fragment of a light volume lies at one depth: the middle of the range, or the
    // mark the frame tests the volume against.
    gl_Position = vec4(c.xy, volumeDepth * c.w, c.w);
}
