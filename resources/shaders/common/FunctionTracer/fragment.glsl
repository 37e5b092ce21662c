// A function graph traced per pixel: the distance from the pixel to the chunk's polyline decides
// the coverage. The chunk's quad spans offset_x to offset_x + width (texture x 0 to 1) and the full
// height (texture y 0 to 1); the points are in the drawing area's pixels, y up.
//
// A play position shows as a band in feedback_color: behind the position for the scanners (faded
// towards its tail for the smooth one), centred on it for the vertical bar. The band tints the
// curve (curve_feedback) and fills below it (fill_feedback); the bar fills the full height.
uniform float segments[128];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;
uniform vec4 colour;
uniform float thickness;
uniform int curve_feedback;
uniform int fill_feedback;
uniform float feedback_width;
uniform float feedback_x0;
uniform float feedback_x1;
uniform vec4 feedback_color;
uniform int feedback_type;
uniform int stereo;
varying vec2 vTexCoord;
varying vec4 vColour;

float SegmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float len = dot(ab, ab);
    float t = len > 0.0 ? clamp(dot(p - a, ab) / len, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * t));
}

// How much of the band of the position at x0 covers column x: 0 outside, up to 1.
float BandWeight(float x, float x0)
{
    float w = max(feedback_width, 1.0);
    if (feedback_type == 2)
        return abs(x - x0) <= w * 0.5 ? 1.0 : 0.0;
    float behind = x0 - x;
    if (behind < 0.0 || behind > w)
        return 0.0;
    return feedback_type == 0 ? 1.0 - behind / w : 1.0;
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
    if (curve_feedback == 0)
    {
        gl_FragColor = vec4(c.rgb, c.a * coverage);
        return;
    }
    float band = BandWeight(p.x, feedback_x0);
    if (stereo != 0)
        band = max(band, BandWeight(p.x, feedback_x1));
    // The curve's height at this column, from the segment spanning it; the chunks overlap, so
    // each fills only from its first point up to (not including) its last.
    float curveY = -1.0;
    bool own = false;
    for (int i = 0; i < 63; ++i)
    {
        if (i + 1 >= nb_segments)
            break;
        vec2 a = vec2(segments[2 * i], segments[2 * i + 1]);
        vec2 b = vec2(segments[2 * i + 2], segments[2 * i + 3]);
        if (b.x > a.x && p.x >= a.x && p.x < b.x)
        {
            curveY = mix(a.y, b.y, (p.x - a.x) / (b.x - a.x));
            own = true;
        }
    }
    bool below = feedback_type == 2 || p.y <= curveY;
    float fill = fill_feedback != 0 && own && below ? band * feedback_color.a : 0.0;
    vec3 line = mix(c.rgb, feedback_color.rgb, band * feedback_color.a);
    float lineAlpha = c.a * coverage;
    float alpha = lineAlpha + fill * (1.0 - lineAlpha);
    vec3 rgb = alpha > 0.0 ? (line * lineAlpha + feedback_color.rgb * fill * (1.0 - lineAlpha)) / alpha : line;
    gl_FragColor = vec4(rgb, alpha);
}
