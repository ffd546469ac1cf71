#version 330 core
in vec2 v0;
uniform sampler2D normal;
uniform sampler2D specular;
uniform vec3 specularScale;
out vec4 target0;

void main() {
    target0 = vec4(texture(normal, v0).rgb, dot(texture(specular, v0).rgb, specularScale));
}
