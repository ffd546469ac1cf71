#version 330 core
in vec3 v0;  // u, v, layer
uniform sampler2DArray colorTexture;
out vec4 target0;

void main() {
    if (texture(colorTexture, v0, -0.5).a < 0.5) discard;
    target0 = vec4(1.0);  // only the depth matters
}
