#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
out vec4 target0;

void main() {
    vec3 t = (colorTransform * vec4(texture(colorTexture, v0).rgb, 1.0)).rgb;
    // The luma rides in alpha for the anti-aliasing pass.
    target0 = vec4(t, dot(t, vec3(0.299, 0.587, 0.114)));
}
