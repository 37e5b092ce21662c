// The stroke's colour, faded over the outer feather fraction of its width for smooth edges.
uniform vec4 colour;
uniform float feather;
varying float vEdge;

void main()
{
    float coverage = 1.0 - smoothstep(1.0 - feather, 1.0, abs(vEdge));
    gl_FragColor = vec4(colour.rgb, colour.a * coverage);
}
