// Writes the source file that holds the band-limited step tables as constant data, computed by the
// same code and flags as the engine's own modules so that every entry keeps its exact bits.
// Usage: BandLimitedStepTableWriter <output.cpp>

#include "BandLimitedStepTableBuilder.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Hexadecimal floating literals carry every bit of a float.
void WriteArray(std::ostream& out, const std::string& name, const std::vector<float>& values)
{
    out << "alignas(64) const float " << name << '[' << values.size() << "] = {\n";
    char text[48];
    std::size_t column = 0;
    for (const float value : values)
    {
        std::snprintf(text, sizeof text, "%af,", static_cast<double>(value));
        out << text;
        if (++column % 8 == 0)
            out << '\n';
    }
    out << "};\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: BandLimitedStepTableWriter <output.cpp>\n";
        return 2;
    }
    const std::string path = argv[1];
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << "// Written by BandLimitedStepTableWriter at build time; not to be edited.\n\n"
            << "#include \"BandLimitedStepTableData.h\"\n\n"
            << "namespace Norvane::Processor {\n\nnamespace {\n\n";
        std::vector<BandLimitedStepRows> rows;
        for (std::size_t i = 0; i < kBandLimitedStepShapes.size(); ++i)
        {
            rows.push_back(BuildBandLimitedStepRows(kBandLimitedStepShapes[i]));
            WriteArray(out, "kValues" + std::to_string(i), rows.back().mValues);
            WriteArray(out, "kByPhase" + std::to_string(i), rows.back().mByPhase);
        }
        out << "} // namespace\n\nconst BandLimitedStepTable kBandLimitedStepTables[3] = {\n";
        for (std::size_t i = 0; i < kBandLimitedStepShapes.size(); ++i)
        {
            const BandLimitedStepShape& shape = kBandLimitedStepShapes[i];
            const std::int64_t samples = shape.mLength / shape.mSubsteps;
            out << "    {" << shape.mSubsteps << ", " << shape.mLength << ", " << samples << ", " << samples / 4
                << ", " << shape.mCrossing << ", kValues" << i << ", " << rows[i].mPerPhase << ", kByPhase" << i
                << "},\n";
        }
        out << "};\n\n} // namespace Norvane::Processor\n";
        if (!out.flush())
        {
            std::cerr << "could not write " << partial << '\n';
            return 1;
        }
    }
    // Renamed whole, so that an interrupted build never leaves half a table behind.
    if (std::rename(partial.c_str(), path.c_str()) != 0)
    {
        std::cerr << "could not replace " << path << '\n';
        return 1;
    }
    return 0;
}
