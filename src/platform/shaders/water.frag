#version 330 core
in vec2 v0;
uniform sampler2D wave;     // a normal stored as n / 2 + 1 / 2
uniform vec4 waveParams1;   // scroll xy, scale zw of the first layer
uniform vec4 waveParams2;   // the same of the second, scrolling the other way
out vec4 target0;

void main() {
#ifdef MARK
    // Every pixel a surface reaches, at the depth of a screen quad.
    target0 = vec4(0.0);
    gl_FragDepth = 0.5;
#else
    vec3 w1 = 2.0 * texture(wave, v0 * waveParams1.zw + waveParams1.xy).rgb - 1.0;
    vec3 w2 = 2.0 * texture(wave, v0 * waveParams2.zw - waveParams2.xy).rgb - 1.0;
    vec3 m = w1 - w2 / 2.0;
    vec3 n = normalize(vec3(m.xy, m.z + 0.5));
    // A surface never reaches the far value 1, so later passes do not take it for sky.
    if (gl_FrontFacing) {
        target0 = vec4(0.5, n / 2.0 + 0.5);
        gl_FragDepth = min(gl_FragCoord.z, 0.999999);
    } else {
        target0 = vec4(1.0, 0.5 - n / 2.0);
        gl_FragDepth = min(gl_FragCoord.z, 0.9999999);
    }
#endif
}
