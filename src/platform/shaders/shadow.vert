#version 330 core
in vec4 vPos;  // x, y, z inside the chunk, face code
in vec2 vTex;  // material layer, overlay
uniform vec3 chunkPos;
uniform mat4 transform;
uniform vec2 tex_scale;
out vec3 v0;  // u, v, layer

void main() {
    // The texture coordinate of main.vert, so cut-out materials cast the shadow they show.
    float f = vPos.w;
    bool side = f >= 1.5 && f <= 3.5;
    vec2 ab = side ? vPos.yz : (f < 1.5 ? vPos.xy : vPos.xz);
    float s = 2.0 * mod(f + (side ? 1.0 : 0.0), 2.0) - 1.0;
    v0 = vec3(vec2(s * ab.x, -ab.y) * tex_scale, vTex.x);
    vec4 c = transform * vec4(vPos.xyz + chunkPos, 1.0);
    // Pushed back by 0.001 z + 0.004 w against self-shadowing.
    gl_Position = vec4(c.xy, 1.001 * c.z + 0.004 * c.w, c.w);
}
