#pragma once

#include "OutputRule.h"

#include <string>
#include <vector>

namespace Norvane::Tools {

// The players' output: a 24-bit stereo WAV file. An existing WAV file (an earlier render) is
// replaced; any other file only with --force.
const OutputRule& WavOutputRule();

// Writes interleaved stereo frames, samples beyond full scale clipped to it (never wrapped round);
// the reason when the file could not be written whole, empty when it was.
std::string WriteRenderedWav(const std::string& path, const std::vector<float>& interleaved, double sampleRate);

// What a player says of a written render: the "wrote" line for standard output, and for standard
// error a render that clips or is silent (empty otherwise).
struct RenderReport
{
    std::string mWrote;
    std::string mWarning;
    bool mSilent = false;
};
RenderReport ReportRender(const std::string& path, const std::vector<float>& interleaved, double sampleRate);

} // namespace Norvane::Tools
