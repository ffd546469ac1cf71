#version 330 core
in float v0;  // fade with distance
in vec4 v1;   // the volume point in oriented clip space
in vec4 v2;   // the volume point in world space, homogeneous
uniform sampler2D depthTex;
uniform sampler2D dust;  // tiling noise
uniform sampler2D waterFlag;
uniform sampler2D waterBlock;  // r: added to a linear depth, the ray's length in water
uniform vec4 unproject;        // linear depth x / (2d + y - 1); 1 / target width, height
uniform mat4 screenToWorld;
uniform vec3 lightPos;
uniform vec3 cameraPos;
uniform vec4 lightColor;  // colour; w: dust extinction (negative)
uniform vec4 dustParams;  // scale, then offset, of the noise coordinates
uniform vec4 waterColor;  // tint; w: water extinction (negative)
out vec4 target0;

float atanPoly(float x) {
    float x2 = x * x;
    return x * (0.999866 + x2 * (-0.3302995 + x2 * (0.180141 + x2 * (-0.085133 + x2 * 0.0208351))));
}

float arctangent(float x) {
    float ax = abs(x);
    float r = ax <= 1.0 ? atanPoly(ax) : 1.5707964 - atanPoly(1.0 / ax);
    return x < 0.0 ? -r : r;
}

void main() {
    vec3 uvz = v1.xyz / v1.w * 0.5 + 0.5;
    vec2 uv = uvz.xy;
    float ds = texture(depthTex, uv).r;
    if (ds >= 1.0) discard;
    vec4 s4 = screenToWorld * vec4(2.0 * uv - 1.0, 2.0 * ds - 1.0, 1.0);
    vec2 S = s4.xy / s4.w;

    // The ray from the camera to the sphere's far side (t = 1); it enters the sphere as far
    // before the closest approach as the far side lies after it.
    vec3 C = cameraPos;
    vec3 D = v2.xyz / v2.w - C;
    float DD = dot(D, D);
    float tIn = 2.0 * (-dot(C - lightPos, D) / DD) - 1.0;
    float tS = abs(D.x) < abs(D.y) ? (S.y - C.y) / D.y : (S.x - C.x) / D.x;
    if (tS < tIn) discard;  // the scene hides the volume
    float t0 = max(tIn, 0.0), t1 = min(tS, 1.0);
    vec3 A = C + t0 * D - lightPos;
    vec3 V = (t1 - t0) * D;

    // The integral of 4 / (|A + tV|^2 + 4) over t from 0 to 1, in closed form.
    float VV = dot(V, V), AV = dot(A, V);
    vec3 VxA = cross(V, A);
    float k = sqrt(dot(VxA, VxA) + 4.0 * VV);
    float I = 4.0 / k * (arctangent((VV + AV) / k) - arctangent(AV / k));
    vec3 Q = I * lightColor.rgb;

    float n = texture(dust, uv * dustParams.xy + dustParams.zw).r;
    float alpha = 1.0 - exp(n * lightColor.w * (t1 - t0) * sqrt(DD));

    vec2 pixel = gl_FragCoord.xy * unproject.zw;
    if (texture(waterFlag, pixel).r == 1.0) {
        float L = unproject.x / (2.0 * uvz.z + unproject.y - 1.0);
        float path = clamp(L + texture(waterBlock, pixel).r, 0.0, L);
        float e = exp(path * waterColor.w);
        Q *= waterColor.rgb + e * (1.0 - waterColor.rgb);
    }
    target0 = vec4(alpha * v0 * Q, alpha);
}
