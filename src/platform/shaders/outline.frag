#version 330 core
in vec2 v0;
uniform sampler2D normalTex;
uniform sampler2D depthTex;
uniform vec4 depthParams;  // depth fade, depth-edge gain, linear-depth numerator and offset
uniform vec4 sampleDist;   // texel width and height, normal-edge gain, exponent
out vec4 target0;

vec4 normalAt(float dx, float dy) {
    return texture(normalTex, v0 + vec2(dx, dy) * sampleDist.xy);
}

float linearDepth(float d) {
    return depthParams.z / (2.0 * d - 1.0 + depthParams.w);
}

void main() {
    // The eight neighbours, each read once.
    vec4 n00 = normalAt(-1.0, -1.0), n10 = normalAt(0.0, -1.0), n20 = normalAt(1.0, -1.0);
    vec4 n01 = normalAt(-1.0, 0.0), n21 = normalAt(1.0, 0.0);
    vec4 n02 = normalAt(-1.0, 1.0), n12 = normalAt(0.0, 1.0), n22 = normalAt(1.0, 1.0);
    vec4 gy = (n00 + 2.0 * n10 + n20) - (n02 + 2.0 * n12 + n22);
    vec4 gx = (n00 + 2.0 * n01 + n02) - (n20 + 2.0 * n21 + n22);
    // The specular channel counts double before squaring.
    gy.a *= 2.0;
    gx.a *= 2.0;
    float e = dot(gy, gy) + dot(gx, gx);
    float d1 = texture(depthTex, v0 - sampleDist.xy).r;
    float d2 = texture(depthTex, v0 + sampleDist.xy).r;
    float dl = linearDepth(d2) - linearDepth(d1);
    float v = clamp(e * sampleDist.z * (1.0 - (d1 + d2) * depthParams.x) + depthParams.y * dl * dl, 0.0, 1.0);
#ifdef SQUARED  // the exponent is 2
    target0 = vec4(0.0, 0.0, 0.0, v * v);
#else
    target0 = vec4(0.0, 0.0, 0.0, exp2(sampleDist.w * log2(v)));
#endif
}
