#version 330 core
in vec2 v0;
uniform sampler2D wave;     // a normal stored as n / 2 + 1 / 2
uniform vec4 waveParams1;   // scroll xy, scale zw of the first layer
uniform vec4 waveParams2;   // the same of the second, scrolling the other way
out vec4 target0;
#ifdef MARK
uniform sampler2D waterFlag;   // the flags and depth the surfaces wrote
uniform sampler2D waterDepth;
uniform sampler2D depthTex;    // the scene's
uniform vec3 markParams;       // 1 / target width and height; 1: the scene hides what lies behind it
#endif

void main() {
#ifdef MARK
    // The pixels the water's colour can change, at the depth of a screen quad: those under
    // water, and those whose nearest surface, seen from above, lies in front of the scene
    // (markParams.z 1; with 0 every pixel a surface reaches).
    vec2 t = gl_FragCoord.xy * markParams.xy;
    if (markParams.z > 0.0 && texture(waterFlag, t).r != 1.0 && texture(depthTex, t).r < texture(waterDepth, t).r)
        discard;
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
