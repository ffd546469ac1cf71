#version 330 core
out vec4 target0;

void main() {
    target0 = vec4(1.0);
}
