#version 330 core
in vec3 v0;  // view direction, for the sky behind the moon
in vec2 v1;  // point on the disc
uniform sampler2D moon;
uniform sampler2D scatterMap;
uniform vec3 moonCol;
uniform vec3 sunDir;  // in the sprite's frame: x, y across, z toward the viewer
uniform vec3 scatterCol;
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;
void main() {
    vec3 N = vec3(v1, sqrt(1.0 - min(dot(v1, v1), 1.0)));
    vec3 light = clamp(5.0 * dot(sunDir, N), 0.0, 1.0) * moonCol;
    vec3 sky = texture(scatterMap, vec2(v0.z / length(v0), 0.0)).rgb * scatterCol;
    vec4 m = texture(moon, v1 * 0.5 + 0.5);
    target0 = vec4(0.0);
    target1 = vec4(0.0);
    target2 = vec4(m.rgb * light + sky * m.a, m.a);
}
