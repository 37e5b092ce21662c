/*
 * Provides grid line weights, uniform setters and a frame clock for drawing through a shader
 * program.
 */
#include "Widgets/Envelopes/TracerDrawing.h"

namespace Norvane::JuceNorvaneLib::Widgets::TracerDrawing {

float ColumnWeight(int i, int n)
{
    if (n < 12)
        return 1.0f;
    if (n == 12)
        return i % 3 == 0 ? 1.0f : 0.35f;
    if (n == 16)
        return i % 4 == 0 ? 1.0f : 0.35f;
    // With 32 lines there are three strengths: 0, 8, 16 and 24 full, 4, 12, 20 and 28 at 0.675,
    // the rest at 0.35.
    if (n == 32)
        return i % 8 == 4 ? 0.675f : (i % 4 != 0 ? 0.35f : 1.0f);
    return i % 8 == 0 ? 1.0f : 0.35f;
}

void Uniform(GLuint program, const char* name, float value)
{
    // glUniform acts on the program in use, so this one must be current.
    juce::gl::glUniform1f(juce::gl::glGetUniformLocation(program, name), value);
}

void Uniform(GLuint program, const char* name, int value)
{
    juce::gl::glUniform1i(juce::gl::glGetUniformLocation(program, name), value);
}

void Uniform(GLuint program, const char* name, juce::Colour colour)
{
    juce::gl::glUniform4f(juce::gl::glGetUniformLocation(program, name), colour.getFloatRed(), colour.getFloatGreen(),
                          colour.getFloatBlue(), colour.getFloatAlpha());
}

double ShaderClock::Tick()
{
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier frame and returns 0.
    if (mLastFrame)
        mSeconds += std::chrono::duration<double>(now - *mLastFrame).count();
    mLastFrame = now;
    return mSeconds;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::TracerDrawing
