#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform vec3 sampleDist;  // one texel across, one texel down, 0
out vec4 target0;

void main() {
    target0 = 0.25 * (texture(colorTexture, v0) + texture(colorTexture, v0 + sampleDist.xz) +
                      texture(colorTexture, v0 + sampleDist.zy) + texture(colorTexture, v0 + sampleDist.xy));
}
