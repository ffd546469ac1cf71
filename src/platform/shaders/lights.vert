#version 330 core
in vec3 vColor;
in vec3 vPos;
uniform vec4 lightOffset;  // the grid's first corner; w: grid rows to clip y
uniform vec2 lightDim;     // 1 / X, 1 / Z
out vec4 v0;
void main() {
    // Height slice k lies in columns k X to k X + X - 1 of the grid texture.
    vec3 r = vPos - lightOffset.xyz;
    float k = floor(r.z);
    float tx = (r.x * lightDim.x + k) * lightDim.y;
    float ty = r.y * lightDim.x;
    v0 = vec4(vColor, 0.0);
    gl_Position = vec4(2.0 * tx - 1.0, (2.0 * ty - 1.0) * lightOffset.w, 2.0 * r.x * lightDim.x - 1.0, 1.0);
}
