#pragma once

#include <juce_opengl/juce_opengl.h>

#include <chrono>
#include <optional>

// What the envelope and function editors share when they draw through the function tracer
// program: the grid's line weights, the uniform setters and the animation clock.
namespace Norvane::JuceNorvaneLib::Widgets::TracerDrawing {

// The share of the grid colour of vertical line i of n: the main divisions at full strength, the
// lines between them faded.
float ColumnWeight(int i, int n);

// The program's uniform of that name; names the program does not use are ignored.
void Uniform(GLuint program, const char* name, float value);
void Uniform(GLuint program, const char* name, int value);
void Uniform(GLuint program, const char* name, juce::Colour colour);

// Seconds of animation for the shader. It starts at the first frame: the steady clock's own
// reading (the machine's uptime) in a float would move a scanner in coarse steps.
class ShaderClock
{
public:
    // Adds the time since the previous frame and returns the total.
    double Tick();
    double Seconds() const { return mSeconds; }

private:
    double mSeconds = 0.0;
    std::optional<std::chrono::steady_clock::time_point> mLastFrame;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::TracerDrawing
