// A curve drawn as a strip of quads: each vertex lies on one edge of the stroke (edge -1 or 1).
attribute vec2 position;
attribute float edge;
uniform mat4 projection;
varying float vEdge;

void main()
{
    vEdge = edge;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
