#version 330 core
in vec4 vColor;  // a negative red marks a particle the light grid does not light
in vec3 vPos;    // the particle's centre
in vec4 vTex;    // the corner's offset, then its texture coordinate
uniform vec3 lightOffset;  // the light grid's first corner
uniform vec3 lightDim;     // 1 / X, 1 / Z, margin kept from the grid's edges
uniform mat4 transform;
uniform vec2 texScale;
out vec3 v0;
out vec4 v1;
out vec2 v2;
void main() {
    v0 = clamp((vPos - lightOffset) * lightDim.xxy, lightDim.z, 1.0 - lightDim.z);
    v1 = vColor;
    v2 = vTex.zw;
    // The offset is added in clip units before the division, so billboards shrink with distance.
    vec4 c = transform * vec4(vPos, 1.0);
    gl_Position = vec4(c.xy + vTex.xy * texScale, c.zw);
}
