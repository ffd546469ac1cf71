#version 330 core
in vec2 v0;
uniform sampler2D waterFlag;
uniform sampler2D depthTex;
uniform sampler2D waterDepth;
uniform sampler2D waterBlock;
uniform sampler2D dust;
uniform vec3 unproject;     // linear-depth numerator and offset, dust strength
uniform vec4 dustParams;    // scale xy, offset zw of the dust noise
uniform vec4 waterColor;    // rgb: light scattered in water; w: extinction (negative)
uniform vec4 surfaceColor;  // rgb: colour at the surface; w: extinction beyond it (negative)
layout(location = 0) out vec4 target0;  // colour
layout(location = 1) out vec4 target1;  // emitted light

float linearDepth(float d) {
    return unproject.x / (2.0 * d + unproject.y - 1.0);
}

void main() {
    float f = texture(waterFlag, v0).r;
    if (f == 0.0) discard;
    float ds = texture(depthTex, v0).r;
    float wd = texture(waterDepth, v0).r;
    float wb = min(texture(waterBlock, v0).r, 0.0);
    float ls = linearDepth(ds);
    float lw = linearDepth(wd);
    vec3 colour;
    float transmit;
    if (f == 1.0) {
        // Seen from inside water.
        float n = texture(dust, v0 * dustParams.xy + dustParams.zw).r;
        vec3 scatter = (unproject.z * (n - 0.5) + 0.5) * waterColor.rgb;
        float e1 = exp2(0.36067376 * (wb + lw) * waterColor.w);
        if (ds == 1.0) {
            colour = scatter + e1 * (surfaceColor.rgb - scatter);
            transmit = 0.0;
        } else if (wd < ds) {
            float e2 = exp((ls - lw) * surfaceColor.w);
            colour = scatter + e1 * (1.0 - e2) * (surfaceColor.rgb - scatter);
            transmit = exp((wb + lw) * waterColor.w + (ls - lw) * surfaceColor.w);
        } else {
            colour = scatter;
            transmit = exp((wb + ls) * waterColor.w);
        }
    } else {
        // A surface seen from above; the scene in front of it keeps its colour.
        if (ds < wd) discard;
        colour = surfaceColor.rgb;
        transmit = ds == 1.0 ? 0.0 : exp((wb + ls - lw) * surfaceColor.w);
    }
    target0 = vec4(colour, transmit);
    target1 = vec4(0.0, 0.0, 0.0, transmit);
}
