#version 330 core
in vec3 v0;  // u, v, alpha
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
out vec4 target0;
void main() {
    target0 = colorTransform * (texture(colorTexture, v0.xy, -0.5) * v0.z);
}
