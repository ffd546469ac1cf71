#version 330 core
in vec4 vPos;  // x, y, z inside the chunk, face code
in vec2 vTex;  // material layer, overlay (0 none, else its layer + 1)
uniform vec3 chunkPos;
uniform vec2 tex_scale;
uniform mat4 transform;
out vec3 v0;  // rows of the tangent frame (T, B, N as columns)
out vec3 v1;
out vec3 v2;
out vec3 v3;  // world position
out vec4 v4;  // u, v, layer, overlay

// The face normal of a chunk face code, truncated toward zero; unknown codes face +y.
vec3 faceNormal(int code) {
    if (code == 0) return vec3(0.0, 0.0, -1.0);
    if (code == 1) return vec3(0.0, 0.0, 1.0);
    if (code == 2) return vec3(-1.0, 0.0, 0.0);
    if (code == 3) return vec3(1.0, 0.0, 0.0);
    if (code == 4) return vec3(0.0, -1.0, 0.0);
    return vec3(0.0, 1.0, 0.0);
}

void main() {
    vec3 n = faceNormal(int(vPos.w));
    vec3 t = abs(n.z) > 0.999 ? vec3(n.z, 0.0, 0.0) : vec3(n.y, -n.x, 0.0) / sqrt(n.x * n.x + n.y * n.y);
    vec3 b = cross(n, t);
    v0 = vec3(t.x, b.x, n.x);
    v1 = vec3(t.y, b.y, n.y);
    v2 = vec3(t.z, b.z, n.z);

    // The face's two axes, mirrored so that u runs along the tangent.
    float f = vPos.w;
    bool side = f >= 1.5 && f <= 3.5;
    vec2 ab = side ? vPos.yz : (f < 1.5 ? vPos.xy : vPos.xz);
    float s = 2.0 * mod(f + (side ? 1.0 : 0.0), 2.0) - 1.0;
    v4 = vec4(vec2(s * ab.x, -ab.y) * tex_scale, vTex);

    vec3 p = vPos.xyz + chunkPos;
    v3 = p;
    gl_Position = transform * vec4(p, 1.0);
}
