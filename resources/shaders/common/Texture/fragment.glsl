// An image drawn at an opacity.
uniform sampler2D image;
uniform float opacity;
varying vec2 vTexCoord;

void main()
{
    gl_FragColor = texture2D(image, vTexCoord) * opacity;
}
