// As GLSL 1.50 (OpenGL 3.2 and later) the fixed pipeline's inputs need the compatibility extension.
#extension GL_ARB_compatibility : enable
// The fixed pipeline's vertex data: position, texture coordinate and colour.
varying vec2 vTexCoord;
varying vec4 vColour;

void main()
{
    vTexCoord = gl_MultiTexCoord0.xy;
    vColour = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
