// One pass of a separable Gaussian blur (nine taps, sigma of about two texels times spread).
uniform sampler2D image;
uniform vec2 texelSize;
uniform float spread;
varying vec2 vTexCoord;

void main()
{
    vec2 stride = vec2(1.0, 0.0) * texelSize * spread;
    vec4 sum = texture2D(image, vTexCoord) * 0.2270270270;
    sum += texture2D(image, vTexCoord + stride * 1.0) * 0.1945945946;
    sum += texture2D(image, vTexCoord - stride * 1.0) * 0.1945945946;
    sum += texture2D(image, vTexCoord + stride * 2.0) * 0.1216216216;
    sum += texture2D(image, vTexCoord - stride * 2.0) * 0.1216216216;
    sum += texture2D(image, vTexCoord + stride * 3.0) * 0.0540540541;
    sum += texture2D(image, vTexCoord - stride * 3.0) * 0.0540540541;
    sum += texture2D(image, vTexCoord + stride * 4.0) * 0.0162162162;
    sum += texture2D(image, vTexCoord - stride * 4.0) * 0.0162162162;
    gl_FragColor = sum;
}
