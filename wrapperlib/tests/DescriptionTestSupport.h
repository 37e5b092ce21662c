#pragma once

// Shared fixture of the description reader tests: descriptions written to a scratch folder and
// read end to end by a real ContentLoader, with the process-wide registries fresh for every test.

#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DescriptionTestSupport {

using namespace Norvane::WrapperLib;

inline constexpr InstrumentId kInstrument = 2;

// A description with one processor instance "Main", the two parameters the plug-in's own
// instrument must declare, then the given bodies.
inline std::string Description(const std::string& vstBody, const std::string& internalBody = "",
                               const std::string& rootExtra = "", const std::string& rootAttributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rootnode version=\"1.0.0\"" +
           rootAttributes +
           ">\n"
           "  <processor instance=\"Main\" libname=\"tarselProcessor\" libpath=\"engines\"/>\n" +
           rootExtra +
           "  <vst>\n"
           "    <param name=\"VST3_CtrlAllSoundsOff\"/>\n"
           "    <param name=\"VST3_CtrlAllNotesOff\"/>\n" +
           vstBody +
           "  </vst>\n"
           "  <internal>\n" +
           internalBody +
           "  </internal>\n"
           "</rootnode>\n";
}

// The host-visible parameters every Description declares before its own.
inline constexpr std::size_t kMandatoryCount = 2;

class DescriptionTest : public ::testing::Test
{
protected:
    DescriptionTest() { ResetRegistries(); }
    ~DescriptionTest() override { ResetRegistries(); }

    static void ResetRegistries()
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
    }

    // Writes the text as a file of the scratch folder and reads it with a fresh loader.
    Norvane::MultiThreadLoader::LoadStatus Read(const std::string& text, bool mainInstrument = true,
                                                const std::string& fileName = "desc.xml",
                                                std::vector<std::string> constructionList = {})
    {
        return ReadFile(mFolder.Write(fileName, text), mainInstrument, std::move(constructionList));
    }

    Norvane::MultiThreadLoader::LoadStatus ReadFile(const std::string& path, bool mainInstrument = true,
                                                    std::vector<std::string> constructionList = {})
    {
        mLoader = std::make_unique<ContentLoader>(kInstrument, mainInstrument, std::move(constructionList));
        mLoader->SetFilePath(path);
        return mLoader->ReadContent({});
    }

    // Reads a description that must fail and returns the message of the error that stopped it,
    // without its source location.
    std::string ReadError(const std::string& text, bool mainInstrument = true)
    {
        const std::size_t before = mLog.Lines().size();
        EXPECT_EQ(Read(text, mainInstrument), Norvane::MultiThreadLoader::Failed);
        const std::string marker = " : ";
        for (std::size_t i = before; i < mLog.Lines().size(); ++i)
        {
            const std::string& line = mLog.Lines()[i];
            const std::size_t start = line.find("[XML] Error on parse file ");
            if (start == std::string::npos)
                continue;
            const std::size_t colon = line.find(marker, start);
            std::string message = line.substr(colon + marker.size());
            while (!message.empty() && message.back() == '\n')
                message.pop_back();
            const std::size_t location = message.rfind('(');
            return location == std::string::npos ? message : message.substr(0, location);
        }
        ADD_FAILURE() << "no parse error logged";
        return {};
    }

    bool Logged(const std::string& text) const { return mLog.All().find(text) != std::string::npos; }

    ParameterDescriptors& Descriptors() const { return GetParameterDescriptors(kInstrument); }

    // The descriptor of a parameter by name; fails the test when there is none.
    const ParameterDescriptor& Param(const std::string& name) const
    {
        const std::optional<ParamId> id = Descriptors().FindParamId(name);
        EXPECT_TRUE(id.has_value()) << name;
        return Descriptors().GetDescriptor(id.value_or(kNoParamId));
    }

    ParamId IdOf(const std::string& name) const { return Descriptors().FindParamId(name).value_or(kNoParamId); }

    XmlTestSupport::ScratchFolder mFolder;
    XmlTestSupport::LogCapture mLog{{"description", "gui", "parameters"}};
    std::unique_ptr<ContentLoader> mLoader;
};

} // namespace DescriptionTestSupport
