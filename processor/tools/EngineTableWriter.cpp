// Writes the source files that hold the engine's tables as constant data: the band-limited step
// tables and the function tables, computed by the same code and floating-point settings as the
// engine's own so that every entry keeps its exact bits.
// Usage: EngineTableWriter <step-tables.cpp> <function-tables.cpp>

#include "BandLimitedStepTableBuilder.h"
#include "EngineFunctionTables.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Hexadecimal floating literals carry every bit of a float.
void WriteValues(std::ostream& out, std::span<const float> values)
{
    char text[48];
    std::size_t column = 0;
    for (const float value : values)
    {
        std::snprintf(text, sizeof text, "%af,", static_cast<double>(value));
        out << text;
        if (++column % 8 == 0)
            out << '\n';
    }
}

void WriteArray(std::ostream& out, const std::string& name, std::span<const float> values)
{
    out << "alignas(64) const float " << name << '[' << values.size() << "] = {\n";
    WriteValues(out, values);
    out << "};\n\n";
}

void WriteStepTables(std::ostream& out)
{
    out << "// Written by EngineTableWriter at build time; not to be edited.\n\n"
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
        out << "    {" << shape.mSubsteps << ", " << shape.mLength << ", " << samples << ", " << samples / 4 << ", "
            << shape.mCrossing << ", kValues" << i << ", " << rows[i].mPerPhase << ", kByPhase" << i << "},\n";
    }
    out << "};\n\n} // namespace Norvane::Processor\n";
}

void WriteFunctionTables(std::ostream& out)
{
    // Too large for the stack of every platform's main thread.
    const auto tables = std::make_unique<EngineFunctionTables>();
    ComputeEngineFunctionTables(*tables);
    out << "// Written by EngineTableWriter at build time; not to be edited.\n\n"
        << "#include \"EngineFunctionTables.h\"\n\n"
        << "namespace Norvane::Processor {\n\n"
        << "const EngineFunctionTables kEngineFunctionTables = {\n";
    for (const std::span<const float> table :
         {std::span<const float>(tables->mSine), std::span<const float>(tables->mExp9),
          std::span<const float>(tables->mExp3), std::span<const float>(tables->mExp6),
          std::span<const float>(tables->mPow10), std::span<const float>(tables->mExp4),
          std::span<const float>(tables->mSemitones), std::span<const float>(tables->mTangent)})
    {
        out << "{{\n";
        WriteValues(out, table);
        out << "}},\n";
    }
    out << "};\n\n} // namespace Norvane::Processor\n";
}

// Written under another name and renamed whole, so that an interrupted build never leaves half a
// table behind.
bool WriteFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        write(out);
        if (!out.flush())
        {
            std::cerr << "could not write " << partial << '\n';
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0)
    {
        std::cerr << "could not replace " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: EngineTableWriter <step-tables.cpp> <function-tables.cpp>\n";
        return 2;
    }
    return WriteFile(argv[1], WriteStepTables) && WriteFile(argv[2], WriteFunctionTables) ? 0 : 1;
}
