#version 330 core
in vec2 v0;
uniform sampler3D mask;   // r: share of light a cell lets through
uniform vec4 lightDim;    // X, Z, 1 / X, 1 / Z
uniform vec3 lightOffset; // the grid's first corner in the world
uniform vec4 invArea;     // cells to mask coordinates
out vec4 target0;

// What one propagation step of blur.frag takes from the mask, worked out once per grid:
// r the factor of the step's sum (1.2 times the cell's own share over the weight), g and b
// the six neighbours' shares in bytes (-x, -y, +x in g; +y, -z, +z in b, lowest byte first),
// 0 for a neighbour outside the grid.
float share(bool inside, vec3 cell) {
    return inside ? texture(mask, cell).r : 0.0;
}

void main() {
    float u = v0.x, v = v0.y;
    float k = floor(u * lightDim.y);
    float fu = u * lightDim.y - k;
    vec3 mc = (vec3(fu * lightDim.x, v * lightDim.x, k + 0.5) + lightOffset) * invArea.xyz;
    float dx = lightDim.z * lightDim.w;
    float m0 = share(u - dx >= k * lightDim.w, mc - vec3(invArea.x, 0.0, 0.0));
    float m1 = share(v - lightDim.z >= 0.0, mc - vec3(0.0, invArea.y, 0.0));
    float m2 = share(u + dx <= (k + 1.0) * lightDim.w, mc + vec3(invArea.x, 0.0, 0.0));
    float m3 = share(v + lightDim.z <= 1.0, mc + vec3(0.0, invArea.y, 0.0));
    float m4 = share(u - lightDim.w >= 0.0, mc - vec3(0.0, 0.0, invArea.z));
    float m5 = share(u + lightDim.w <= 1.0, mc + vec3(0.0, 0.0, invArea.z));
    float weight = 1.5 + m0 + m1 + m2 + m3 + m4 + m5;
    vec3 b0 = floor(vec3(m0, m1, m2) * 255.0 + 0.5), b1 = floor(vec3(m3, m4, m5) * 255.0 + 0.5);
    target0 = vec4(1.2 * texture(mask, mc).r / weight, dot(b0, vec3(1.0, 256.0, 65536.0)),
                   dot(b1, vec3(1.0, 256.0, 65536.0)), 0.0);
}
