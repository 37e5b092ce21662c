// A one-directional box blur of blurSize pixels (motion blur), brightened by bloom.
uniform sampler2D texture0;
uniform float height;
uniform float blurSize;
uniform float bloom;
varying vec2 vTexCoord;
varying vec4 vColour;

void main()
{
    vec2 stride = vec2(0.0, 1.0 / height);
    float radius = clamp(blurSize, 1.0, 64.0);
    vec4 sum = vec4(0.0);
    float weight = 0.0;
    for (int i = -64; i <= 64; ++i)
    {
        float f = float(i);
        if (abs(f) > radius)
            continue;
        sum += texture2D(texture0, vTexCoord + stride * f);
        weight += 1.0;
    }
    gl_FragColor = sum / weight * bloom;
}
