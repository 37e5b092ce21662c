// A quad given in normalised device coordinates with its texture coordinates.
attribute vec2 position;
attribute vec2 texCoord;
varying vec2 vTexCoord;

void main()
{
    vTexCoord = texCoord;
    gl_Position = vec4(position, 0.0, 1.0);
}
