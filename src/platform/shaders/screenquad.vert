#version 330 core
in vec2 vPos;  // -1..1 on both axes
uniform vec4 screenCrop;  // position scale xy, offset zw
uniform vec4 crop;        // texture coordinate scale xy, offset zw
out vec2 v0;

void main() {
    v0 = vPos * crop.xy + crop.zw;
    // The middle of the depth range; no matrix needed.
    gl_Position = vec4(vPos * screenCrop.xy + screenCrop.zw, 0.0, 1.0);
}
