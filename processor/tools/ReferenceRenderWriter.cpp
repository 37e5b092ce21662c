// Records the reference renders the engine tests hold later engines to (tests/engine/ReferenceRenders.h):
// the patches built in code, and the factory bank's sounds read from the preset files the build
// writes (their values are kept in the references, so the tests need no preset files). Run it on the
// engine whose sound is the reference, and only when the sound is meant to change.
// Usage: tarsel_reference_render_writer <references.bin> <factory presets folder>

#include "ReferenceRenders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace Norvane::Processor;
using namespace Norvane::Processor::ReferenceRenders;
namespace fs = std::filesystem;

namespace {

// A preset file stores each value as its name's length, the name and the value; every name the
// engine knows that is followed by a number is taken.
std::vector<PatchValue> PresetValues(const fs::path& file)
{
    std::ifstream in(file);
    const std::vector<std::string> tokens{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    std::vector<PatchValue> values;
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i)
    {
        if (tokens[i - 1] != std::to_string(tokens[i].size()) || !ParameterIndex(tokens[i]))
            continue;
        char* end = nullptr;
        const float value = std::strtof(tokens[i + 1].c_str(), &end);
        if (end != tokens[i + 1].c_str() && *end == '\0')
            values.push_back({tokens[i], value});
    }
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: tarsel_reference_render_writer <references.bin> <factory presets folder>\n";
        return 2;
    }
    std::vector<Case> cases = CodeCases();
    std::vector<fs::path> presets;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(argv[2]))
        if (entry.is_regular_file())
            presets.push_back(entry.path());
    std::sort(presets.begin(), presets.end());
    for (const fs::path& preset : presets)
    {
        std::vector<PatchValue> values = PresetValues(preset);
        if (values.empty())
        {
            std::cerr << preset << " holds no value the engine knows\n";
            return 1;
        }
        cases.push_back(FactoryCase(preset.filename().string(), 48000.0f, std::move(values)));
    }

    std::vector<Reference> references;
    for (const Case& c : cases)
    {
        Capture capture = Render(c);
        if (capture.mSketch.empty() || !capture.mFinite || capture.mPeak == 0.0)
        {
            std::cerr << CaseKey(c.mName, c.mRate) << " did not render a sound\n";
            return 1;
        }
        std::cout << CaseKey(c.mName, c.mRate) << ": peak " << capture.mPeak << "\n";
        references.push_back({c.mName, c.mRate, Blocks(c.mRate), c.mValues, std::move(capture)});
    }
    if (!Save(argv[1], references))
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cout << references.size() << " references written to " << argv[1] << "\n";
    return 0;
}
