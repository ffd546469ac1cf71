#version 330 core
in vec3 v0;  // light grid point
in vec4 v1;  // vertex colour; negative red: not lit by the grid
in vec2 v2;  // texture coordinate
uniform sampler2D colorTexture;
uniform sampler2D waterFlag;
uniform sampler2D waterBlock;  // r: added to a linear depth, the ray's length in water
uniform sampler2D light;       // the light grid, height slices side by side
uniform vec4 unproject;        // linear depth x / (2z + y - 1); 1 / target width, height
uniform mat4 colorTransform;
uniform vec4 waterColor;  // tint; w: extinction per linear depth (negative)
uniform vec2 lightZ;      // 1 / Z, Z
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;
void main() {
    vec4 p = colorTransform * texture(colorTexture, v2, -0.5) * abs(v1);
    bool lit = v1.r >= 0.0;
    vec3 colour = p.rgb;
    vec3 water = vec3(0.0);
    vec2 pixel = gl_FragCoord.xy * unproject.zw;
    if (texture(waterFlag, pixel).r == 1.0) {
        float L = unproject.x / (2.0 * gl_FragCoord.z + unproject.y - 1.0);
        float e = exp(min(L, max(L + texture(waterBlock, pixel).r, 0.0)) * waterColor.w);
        if (lit) {
            colour *= e;
            water = p.a * waterColor.rgb * (1.0 - e);
        } else {
            colour *= waterColor.rgb + e * (1.0 - waterColor.rgb);
        }
    }
    if (lit) {
        // Between the two nearest height slices, as the lighting composition reads the grid.
        float t = v0.z * lightZ.y - 0.5;
        float k = floor(t);
        float kc = clamp(k, 0.0, lightZ.y - 1.0);
        vec4 L = texture(light, vec2((v0.x + kc) * lightZ.x, v0.y));
        if (k >= 0.0 && k < lightZ.y - 1.0) L += (t - k) * (texture(light, vec2((v0.x + kc + 1.0) * lightZ.x, v0.y)) - L);
        colour *= L.rgb;
    }
    target0 = vec4(0.0);
    target1 = vec4(water, p.a);
    target2 = vec4(colour, p.a);
}
