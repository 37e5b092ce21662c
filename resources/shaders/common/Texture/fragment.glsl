// The texture as it is (premultiplied colour).
uniform sampler2D texture0;
varying vec2 vTexCoord;
varying vec4 vColour;

void main()
{
    gl_FragColor = texture2D(texture0, vTexCoord);
}
