#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
out vec4 target0;
void main() {
    target0 = colorTransform * texture(colorTexture, v0, -0.5);
}
