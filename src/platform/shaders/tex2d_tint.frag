#version 330 core
in vec4 v0;
in vec2 v1;
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
out vec4 target0;
void main() {
    target0 = colorTransform * (texture(colorTexture, v1, -0.5) * v0);
}
