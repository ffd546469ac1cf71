#version 330 core
// The screen quad of screenquad.vert at a chosen depth, for passes that choose their pixels
// by an equal test on depth marks of more than one value.
in vec2 vPos;  // -1..1 on both axes
uniform vec4 screenCrop;  // position scale xy, offset zw
uniform vec4 crop;        // texture coordinate scale xy, offset zw
uniform float quadDepth;  // in clip space: -1 the near plane, 1 the far one
out vec2 v0;

void main() {
    v0 = vPos * crop.xy + crop.zw;
    gl_Position = vec4(vPos * screenCrop.xy + screenCrop.zw, quadDepth, 1.0);
}
