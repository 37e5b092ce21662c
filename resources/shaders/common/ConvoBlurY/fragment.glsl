// One pass of a separable convolution with a kernel of odd size (at most 33 weights), centred on
// the texel; the weights are used as given (the caller normalises them).
uniform sampler2D image;
uniform vec2 texelSize;
uniform float kernel[33];
uniform int kernelSize;
varying vec2 vTexCoord;

void main()
{
    vec2 stride = vec2(0.0, 1.0) * texelSize;
    int centre = kernelSize / 2;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 33; ++i)
    {
        if (i >= kernelSize)
            break;
        sum += texture2D(image, vTexCoord + stride * float(i - centre)) * kernel[i];
    }
    gl_FragColor = sum;
}
