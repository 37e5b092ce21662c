// One pass of a separable Gaussian blur of deviation sigma pixels, brightened by glowMultiplier.
uniform sampler2D sourceTexture;
uniform float height;
uniform float sigma;
uniform float glowMultiplier;
varying vec2 vTexCoord;
varying vec4 vColour;

void main()
{
    vec2 stride = vec2(0.0, 1.0 / height);
    float s = max(sigma, 0.0001);
    int radius = int(min(ceil(s * 3.0), 48.0));
    vec4 sum = vec4(0.0);
    float weight = 0.0;
    for (int i = -48; i <= 48; ++i)
    {
        if (i < -radius || i > radius)
            continue;
        float f = float(i);
        float g = exp(-0.5 * f * f / (s * s));
        sum += texture2D(sourceTexture, vTexCoord + stride * f) * g;
        weight += g;
    }
    gl_FragColor = sum / weight * glowMultiplier;
}
