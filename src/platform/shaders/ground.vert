#version 330 core
in vec4 vPos;       // x, y, z inside the chunk, signed face code
in vec4 vTexCoord;  // u, v, emission u, emission v
uniform vec3 chunkPos;
uniform mat4 transform;
out vec3 v0;  // rows of the tangent frame (T, B, N as columns)
out vec3 v1;
out vec3 v2;
out vec3 v3;  // world position
out vec4 v4;  // u, v, emission u, emission v

vec3 faceNormal(int code) {
    if (code == 0) return vec3(0.0, 0.0, -1.0);
    if (code == 1) return vec3(0.0, 0.0, 1.0);
    if (code == 2) return vec3(-1.0, 0.0, 0.0);
    if (code == 3) return vec3(1.0, 0.0, 0.0);
    if (code == 4) return vec3(0.0, -1.0, 0.0);
    return vec3(0.0, 1.0, 0.0);
}

void main() {
    vec3 n = faceNormal(int(abs(vPos.w)));
    // Flat pieces pick their tangent by the code's sign (-0 counts as not negative).
    vec3 level = vPos.w < 0.0 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = abs(n.z) > 0.999 ? level : vec3(n.y, -n.x, 0.0) / sqrt(n.x * n.x + n.y * n.y);
    vec3 b = cross(n, t);
    v0 = vec3(t.x, b.x, n.x);
    v1 = vec3(t.y, b.y, n.y);
    v2 = vec3(t.z, b.z, n.z);
    v4 = vTexCoord;
    vec3 p = vPos.xyz + chunkPos;
    v3 = p;
    gl_Position = transform * vec4(p, 1.0);
}
