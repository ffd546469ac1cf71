#version 330 core
in vec4 boneIdx;
in vec4 boneWeight;
in vec3 vNormal;
in vec3 vPos;
in vec2 vTexCoord;
uniform sampler2D matrices;  // 8 bones a row, four texels each: the columns of a bone
uniform vec2 matrix_array_texture_scale;
uniform mat4 objectTransform;
uniform mat4 transform;
uniform vec4 crop;
out vec3 v0;  // u, v, world height

vec3 boneColumn(float bone, float k) {
    vec2 texel = vec2(4.0 * mod(bone, 8.0) + k, floor(bone / 8.0)) + 0.5;
    return textureLod(matrices, texel * matrix_array_texture_scale, 0.0).xyz;
}

void main() {
    vec3 pos = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        float b = boneIdx[i];
        pos += boneWeight[i] * (boneColumn(b, 0.0) * vPos.x + boneColumn(b, 1.0) * vPos.y +
                                boneColumn(b, 2.0) * vPos.z + boneColumn(b, 3.0));
    }
    float w = boneWeight.x + boneWeight.y + boneWeight.z + boneWeight.w;
    vec4 p = objectTransform * vec4(pos, w);
    v0 = vec3(crop.xy + vTexCoord * crop.zw, p.z);
    vec4 c = transform * p;
    gl_Position = vec4(c.xy, 1.001 * c.z + 0.004 * c.w, c.w);
}
