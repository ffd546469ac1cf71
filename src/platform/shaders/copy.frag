#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
out vec4 target0;

void main() {
    // The source alpha plays no part: the matrix's last row makes the output alpha.
    target0 = colorTransform * vec4(texture(colorTexture, v0).rgb, 1.0);
}
