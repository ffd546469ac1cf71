#version 330 core
in vec2 v0;
uniform sampler2D color_buffer;  // the grid before this step
uniform sampler3D mask;          // r: share of light a cell lets through
uniform vec4 lightDim;           // X, Z, 1 / X, 1 / Z
uniform vec3 lightOffset;        // the grid's first corner in the world
uniform vec4 invArea;            // cells to mask coordinates
out vec4 target0;

vec4 sum;
float weight;

void gather(vec2 at, vec3 cell) {
    float m = texture(mask, cell).r;
    sum += m * texture(color_buffer, at);
    weight += m;
}

void main() {
    float u = v0.x, v = v0.y;
    float k = floor(u * lightDim.y);
    float fu = u * lightDim.y - k;
    // The cell's own mask texel: its centre, half a layer above its whole-number height.
    vec3 mc = (vec3(fu * lightDim.x, v * lightDim.x, k + 0.5) + lightOffset) * invArea.xyz;
    sum = texture(color_buffer, v0);
    weight = 1.5;
    // Neighbours outside the grid give nothing. Across x the texture holds the next height
    // slice, so the test keeps to this slice's columns, with half a texel to spare so that
    // rounding never drops its first or last column.
    float dx = lightDim.z * lightDim.w;
    if (u - dx >= k * lightDim.w) gather(vec2(u - dx, v), mc - vec3(invArea.x, 0.0, 0.0));
    if (v - lightDim.z >= 0.0) gather(vec2(u, v - lightDim.z), mc - vec3(0.0, invArea.y, 0.0));
    if (u + dx <= (k + 1.0) * lightDim.w) gather(vec2(u + dx, v), mc + vec3(invArea.x, 0.0, 0.0));
    if (v + lightDim.z <= 1.0) gather(vec2(u, v + lightDim.z), mc + vec3(0.0, invArea.y, 0.0));
    if (u - lightDim.w >= 0.0) gather(vec2(u - lightDim.w, v), mc - vec3(0.0, 0.0, invArea.z));
    if (u + lightDim.w <= 1.0) gather(vec2(u + lightDim.w, v), mc + vec3(0.0, 0.0, invArea.z));
    target0 = sum * 1.2 * texture(mask, mc).r / weight;
}
