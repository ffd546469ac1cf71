#version 330 core
in vec2 v0;
uniform sampler2D water_heightmap;  // r: water surface height, cells / 255
uniform sampler2D heightmap;        // r: height from which a column sees the sky, cells / 255
uniform vec2 lightDim;              // X, Z
uniform vec4 lightOffset;           // the grid's first corner; w: extinction per stored height unit
uniform vec4 invArea;               // 1 / area width, 1 / area depth, 1 / 255, sky of an open cell
out vec4 target0;
void main() {
    float k = floor(v0.x * lightDim.y);
    float fu = v0.x * lightDim.y - k;
    // The cell's horizontal centre and its bottom height, in the world.
    vec3 w = vec3(fu * lightDim.x, v0.y * lightDim.x, k) + lightOffset.xyz;
    vec2 m = w.xy * invArea.xy;
    float hz = w.z * invArea.z;
    float e = min(exp((texture(water_heightmap, m).r - hz) * lightOffset.w), 1.0);
    float open = hz >= texture(heightmap, m).r ? 1.0 : 0.0;
    target0 = vec4(0.0, 0.0, 0.0, open * e * invArea.w);
}
