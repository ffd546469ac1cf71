#version 330 core
in vec4 boneIdx;
in vec4 boneWeight;
in vec3 vNormal;
in vec3 vPos;
in vec2 vTexCoord;
uniform sampler2D matrices;  // 8 bones a row, four texels each: the columns of a bone
uniform vec2 matrix_array_texture_scale;
uniform mat4 objectTransform;
uniform mat3 normalTransform;
uniform vec4 crop;
uniform mat4 transform;
out vec3 v0;  // rows of the tangent frame (T, B, N as columns)
out vec3 v1;
out vec3 v2;
out vec3 v3;  // world position
out vec4 v4;  // u, v, u, v

vec3 boneColumn(float bone, float k) {
    vec2 texel = vec2(4.0 * mod(bone, 8.0) + k, floor(bone / 8.0)) + 0.5;
    return textureLod(matrices, texel * matrix_array_texture_scale, 0.0).xyz;
}

void main() {
    // Every bone is read and blended; the weights also make the fourth component.
    vec3 pos = vec3(0.0);
    vec3 nrm = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        float b = boneIdx[i];
        vec3 c0 = boneColumn(b, 0.0);
        vec3 c1 = boneColumn(b, 1.0);
        vec3 c2 = boneColumn(b, 2.0);
        vec3 c3 = boneColumn(b, 3.0);
        pos += boneWeight[i] * (c0 * vPos.x + c1 * vPos.y + c2 * vPos.z + c3);
        nrm += boneWeight[i] * (c0 * vNormal.x + c1 * vNormal.y + c2 * vNormal.z);
    }
    float w = boneWeight.x + boneWeight.y + boneWeight.z + boneWeight.w;

    vec3 n = normalize(normalTransform * nrm);
    vec3 t = abs(n.z) > 0.999 ? vec3(n.z, 0.0, 0.0) : vec3(n.y, -n.x, 0.0) / sqrt(n.x * n.x + n.y * n.y);
    vec3 b = cross(n, t);
    v0 = vec3(t.x, b.x, n.x);
    v1 = vec3(t.y, b.y, n.y);
    v2 = vec3(t.z, b.z, n.z);
    vec2 uv = crop.xy + vTexCoord * crop.zw;
    v4 = vec4(uv, uv);
    vec4 p = objectTransform * vec4(pos, w);
    v3 = p.xyz;
    gl_Position = transform * p;
}
