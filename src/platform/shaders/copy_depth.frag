#version 330 core
uniform sampler2D depthTex;
uniform vec2 depthScale;  // 1 / width and height of the depth image
out vec4 target0;

void main() {
    // The covered pixels take the scene's depth instead of the model's.
    target0 = vec4(1.0);
    gl_FragDepth = texture(depthTex, gl_FragCoord.xy * depthScale).r;
}
