#version 330 core
in vec3 v0;  // u, v, world height
uniform sampler2D colorTexture;
uniform float maxZ;  // the cut height
out vec4 target0;

void main() {
    if (sign(maxZ) * v0.z > maxZ) discard;
    if (texture(colorTexture, v0.xy, -0.5).a < 0.5) discard;
    target0 = vec4(1.0);  // only the depth matters
}
