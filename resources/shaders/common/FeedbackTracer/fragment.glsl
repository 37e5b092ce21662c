// The previous frame drawn again shifted and faded, so what was traced leaves a decaying trail.
uniform sampler2D previous;
uniform vec2 offset;
uniform float decay;
varying vec2 vTexCoord;

void main()
{
    vec4 colour = texture2D(previous, vTexCoord + offset);
    gl_FragColor = vec4(colour.rgb, colour.a * decay);
}
