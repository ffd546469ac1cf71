#version 330 core
uniform vec4 color;
layout(location = 0) out vec4 target0;  // normal
layout(location = 1) out vec4 target1;  // colour
layout(location = 2) out vec4 target2;  // emitted light

void main() {
    // No normal and no albedo: the shape shows only as emitted colour.
    target0 = vec4(0.0);
    target1 = vec4(0.0);
    target2 = color;
}
