#version 330 core
in vec2 v0;
uniform sampler2D colorTexture;
uniform mat4 colorTransform;
uniform vec4 color;
out vec4 target0;
// Text reads its font page as every other textured draw reads its texture: half a level
// sharper than its size on screen, so a page drawn smaller than itself keeps its strokes
// from the smaller levels without the shimmer of reading level 0 alone.
void main() {
    target0 = colorTransform * (texture(colorTexture, v0, -0.5) * color);
}
