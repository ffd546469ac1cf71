#version 330 core
in vec3 vNormal;
in vec3 vPos;
in vec2 vTexCoord;
uniform mat4 objectTransform;
uniform mat3 normalTransform;
uniform vec4 crop;  // the model's texture region: left, top, width, height
uniform mat4 transform;
out vec3 v0;  // rows of the tangent frame (T, B, N as columns)
out vec3 v1;
out vec3 v2;
out vec3 v3;  // world position
out vec4 v4;  // u, v, u, v

void main() {
    vec3 n = normalize(normalTransform * vNormal);
    vec3 t = abs(n.z) > 0.999 ? vec3(n.z, 0.0, 0.0) : vec3(n.y, -n.x, 0.0) / sqrt(n.x * n.x + n.y * n.y);
    vec3 b = cross(n, t);
    v0 = vec3(t.x, b.x, n.x);
    v1 = vec3(t.y, b.y, n.y);
    v2 = vec3(t.z, b.z, n.z);
    vec2 uv = crop.xy + vTexCoord * crop.zw;
    v4 = vec4(uv, uv);
    vec4 p = objectTransform * vec4(vPos, 1.0);
    v3 = p.xyz;
    gl_Position = transform * p;
}
