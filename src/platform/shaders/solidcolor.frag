#version 330 core
in vec4 v0;
out vec4 target0;
void main() {
    target0 = v0;
}
