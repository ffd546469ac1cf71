#version 330 core
in vec3 v0;  // direction on the sky box
uniform sampler2D stars;  // longitude across, polar angle from the box's y axis down
uniform float starCol;
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;

float atanPoly(float x) {
    float x2 = x * x;
    return x * (0.999866 + x2 * (-0.3302995 + x2 * (0.180141 + x2 * (-0.085133 + x2 * 0.0208351))));
}

float arctangent2(float y, float x) {
    float ax = abs(x), ay = abs(y);
    float r = ay <= ax ? atanPoly(ay / max(ax, 1e-30)) : 1.5707964 - atanPoly(ax / ay);
    if (x < 0.0) r = 3.1415927 - r;
    return y < 0.0 ? -r : r;
}

float arccosine(float y) {
    float ay = abs(y);
    float r = sqrt(1.0 - ay) * (1.5707288 + ay * (-0.2121144 + ay * (0.074261 - 0.0187293 * ay)));
    return y < 0.0 ? 3.1415927 - r : r;
}

void main() {
    vec3 d = normalize(v0);
    vec2 uv = vec2(arctangent2(d.x, d.z) * 0.15915494 + 0.5, arccosine(d.y) * 0.31830987);
    target0 = vec4(0.0);
    target1 = vec4(0.0);
    target2 = texture(stars, uv) * starCol;
}
