// A function graph traced per pixel: the distance from the pixel to the chunk's polyline decides
// the coverage. The chunk's quad spans offset_x to offset_x + width (texture x 0 to 1) and the full
// height (texture y 0 to 1); the points are in the drawing area's pixels.
uniform float segments[128];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;
uniform vec4 colour;
uniform float thickness;
varying vec2 vTexCoord;
varying vec4 vColour;

float SegmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float len = dot(ab, ab);
    float t = len > 0.0 ? clamp(dot(p - a, ab) / len, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * t));
}

void main()
{
    vec2 p = vec2(offset_x + vTexCoord.x * width, vTexCoord.y * height);
    float d = 1.0e20;
    for (int i = 0; i < 63; ++i)
    {
        if (i + 1 >= nb_segments)
            break;
        vec2 a = vec2(segments[2 * i], segments[2 * i + 1]);
        vec2 b = vec2(segments[2 * i + 2], segments[2 * i + 3]);
        d = min(d, SegmentDistance(p, a, b));
    }
    float halfWidth = max(thickness, 1.0) * 0.5;
    float coverage = clamp(halfWidth + 0.5 - d, 0.0, 1.0);
    vec4 c = colour.a > 0.0 ? colour : vColour;
    gl_FragColor = vec4(c.rgb, c.a * coverage);
}
