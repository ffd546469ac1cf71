#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
uniform vec4 color;
out vec4 target0;
// Text is drawn from a font page several times the size it shows at. Bilinear reads take
// every texel down to half size, so the page itself is read down to there and the smaller
// levels only below it: the letters keep their full colour where the page is enough, and
// keep their strokes where it no longer is.
void main() {
    target0 = colorTransform * (texture(colorTexture, v0, -1.0) * color);
}
