#version 330 core
in vec2 vPos;  // disc coordinates, corners at -1 and 1
uniform mat4 transform;
uniform mat4 scatterCoord;  // columns: view directions through the corners
out vec3 v0;
out vec2 v1;
void main() {
    int corner = clamp(int(vPos.x * 0.5 + vPos.y + 1.5), 0, 3);
    v0 = scatterCoord[corner].xyz;
    v1 = vPos;
    vec4 c = transform * vec4(vPos, 0.0, 1.0);
    gl_Position = c.xyww;  // a flat sprite at the far end of the depth range
}
