#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform vec2 sampleDist;  // one texel of the source
uniform mat3 kernel;      // nine weights, row by row
out vec4 target0;
void main() {
    vec4 sum = vec4(0.0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            sum += kernel[col][row] * texture(colorTexture, v0 + vec2(0.0, float(3 * row + col - 4) * sampleDist.y));
    target0 = sum;
}
