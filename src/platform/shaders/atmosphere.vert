#version 330 core
in vec2 vPos;  // corners at -1 and 1
uniform mat4 texCoord;  // columns: view directions through the corners
out vec3 v0;
void main() {
    // Corners (-1, -1), (1, -1), (-1, 1), (1, 1) are 0 to 3.
    int corner = clamp(int(vPos.x * 0.5 + vPos.y + 1.5), 0, 3);
    v0 = texCoord[corner].xyz;
    gl_Position = vec4(vPos, 1.0, 1.0);  // at the far end of the depth range
}
