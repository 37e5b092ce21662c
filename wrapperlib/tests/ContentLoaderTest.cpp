/*
 * Writes small XML descriptions to a folder, reads them through a ContentLoader and checks the
 * returned status, the log and the registries that the read fills. Those registries are
 * singletons, so one read sees what the previous one left. The tests use this on purpose when they
 * drop only the parameter descriptions and keep the processors for another instrument's
 * description. Where cases must not affect each other, they call ResetRegistries before each read.
 */
#include "DescriptionTestSupport.h"

#include "NorvaneProcessor/ReservedParameters.h"

#include <gmock/gmock.h>

using namespace DescriptionTestSupport;
using testing::HasSubstr;
using Status = Norvane::MultiThreadLoader::LoadStatus;

namespace {

class ContentLoaderTest : public DescriptionTest
{
};

TEST_F(ContentLoaderTest, MinimalDescriptionReadsWithDeclaredParametersFirstAndReservedOnesAfter)
{
    // The first two texts become the host parameters and the internal ones; the last goes into the
    // attributes of the root node.
    ASSERT_EQ(Read(Description("    <param name=\"Cutoff\"/>\n", "    <param name=\"Secret\"/>\n", "",
                               " instrument_version_generated=\"3.1.4\"")),
              Norvane::MultiThreadLoader::Loaded);
    const ParameterDescriptors& d = Descriptors();
    // The first id after the declared parameters: the mandatory ones take 0 and 1, Cutoff takes 2,
    // and the reserved ones start at 3. The offsets below fix the order of the reserved
    // parameters, so inserting one among them moves every id after it.
    const std::size_t k = kMandatoryCount + 1;
    EXPECT_EQ(IdOf("Cutoff"), ParamId{2});
    EXPECT_EQ(IdOf("VST_ProgramChange_0"), ParamId(k));
    EXPECT_EQ(IdOf("Select Preset Timeout"), ParamId(k + 16));
    EXPECT_EQ(IdOf("MPE_GlobalBrightness"), ParamId(k + 93));
    // The helpers begin right after the parameter checked at k + 93. The helper 129 [16] lies 2079
    // places further on, which fits 130 controllers counted from 0 on 16 channels: 130 * 16 =
    // 2080.
    EXPECT_EQ(d.mFirstMIDIHelper, k + 94);
    EXPECT_EQ(IdOf("MIDI CC helper 129 [16]"), ParamId(k + 2173));
    EXPECT_EQ(d.GetNbVstParams(), k + ReservedParameters::kMainHostCount);
    // Internal parameters count from 0 in a range of their own, marked by kInternalParamBit. Here
    // too the declared ones come first and the reserved ones follow.
    EXPECT_EQ(IdOf("Secret"), kInternalParamBit | 0);
    EXPECT_EQ(IdOf("CPU"), kInternalParamBit | 1);
    EXPECT_EQ(d.GetNbInternalParams(), 1 + ReservedParameters::kInternalCount);
    EXPECT_EQ(d.mGeneratedVersion, "3.1.4");
    // The description's version is split into three numbers, while the generated version above is
    // kept as the text it was given.
    EXPECT_EQ(d.mDescriptionVersion, (std::array<std::uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(mLoader->GetMainProcessorName(), "Main");
    // A parameter that names no processor belongs to the main one, under its own name.
    EXPECT_EQ(Param("Cutoff").mProcessorIndex, 0);
    EXPECT_EQ(Param("Cutoff").processor_paramname, "Cutoff");
    EXPECT_TRUE(Logged("Parsing processor contents file " + mFolder.File("desc.xml")));
}

// The reader takes the MIDI CC helpers one by one instead of as a list: the records it keeps are
// those of the list, in its order.
TEST_F(ContentLoaderTest, ReadMidiCcHelpersAreTheReservedListInItsOrder)
{
    ASSERT_EQ(Read(Description("    <param name=\"Cutoff\"/>\n")), Norvane::MultiThreadLoader::Loaded);
    const ParameterDescriptors& d = Descriptors();
    const std::vector<ParameterDescriptor> expected = ReservedParameters::MakeMidiCcHelpers();
    // The helpers must be the last host parameters. The test stops here if the count differs,
    // because the loop would otherwise ask for descriptors past the end.
    ASSERT_EQ(d.GetNbVstParams(), d.mFirstMIDIHelper + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const ParameterDescriptor& read = d.GetDescriptor(static_cast<ParamId>(d.mFirstMIDIHelper + i));
        const ParameterDescriptor& helper = expected[i];
        // The name is asserted first: if one helper were missing, all the later ones would be
        // shifted, and the test stops at the first instead of reporting thousands of differences.
        ASSERT_EQ(read.name, helper.name) << i;
        EXPECT_EQ(read.display_name, helper.display_name) << i;
        EXPECT_EQ(read.mHostFlags, helper.mHostFlags) << i;
        EXPECT_EQ(read.mFlags, helper.mFlags) << i;
        EXPECT_EQ(read.mDefaultValue.GetFloat(), helper.mDefaultValue.GetFloat()) << i;
        EXPECT_EQ(read.resetvalnorm, helper.resetvalnorm) << i;
        EXPECT_EQ(read.mProcessorTarget, helper.mProcessorTarget) << i;
        EXPECT_EQ(read.unit, helper.unit) << i;
        EXPECT_EQ(read.mItemList, nullptr) << i;
    }
}

TEST_F(ContentLoaderTest, TheMainInstrumentListsItsAutomatableHostParametersInTheLog)
{
    const std::string body = "<param name=\"Cutoff\" display_name=\"Filter cutoff\"/>"
                             "<param name=\"Meter\" automatable=\"0\"/>";
    ASSERT_EQ(Read(Description(body)), Norvane::MultiThreadLoader::Loaded);
    // Returns the text from the heading on, so whatever the log puts before it on the line does
    // not matter. Without a heading the result is empty and the comparison fails.
    const auto listing = [this]() -> std::string {
        for (const std::string& line : mLog.Lines())
            if (const std::size_t at = line.find("VST Parameters:\n"); at != std::string::npos)
                return line.substr(at);
        return {};
    };
    // The listing stops at the first parameter the host cannot automate.
    EXPECT_EQ(listing(), "VST Parameters:\n0: VST3_CtrlAllSoundsOff\n1: VST3_CtrlAllNotesOff\n2: Filter cutoff\n\n");

    // Another instrument's description, read with the processors the first read registered.
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    // The log still holds the listing of the first read, so only the lines added after this point
    // are searched.
    const std::size_t before = mLog.Lines().size();
    ASSERT_EQ(Read(Description(body), false), Norvane::MultiThreadLoader::Loaded);
    for (std::size_t i = before; i < mLog.Lines().size(); ++i)
        EXPECT_THAT(mLog.Lines()[i], testing::Not(HasSubstr("VST Parameters:")));
}

TEST_F(ContentLoaderTest, OtherInstrumentsReadWithoutProcessorsHelpersOrMandatoryParameters)
{
    // The plug-in's own description registers the processors first.
    ASSERT_EQ(Read(Description("")), Norvane::MultiThreadLoader::Loaded);
    // Only the parameter descriptions are dropped. The processors stay registered, and the second
    // description, which declares none, relies on them.
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    const std::string other = "<rootnode version=\"1.0.0\"><vst/><internal/></rootnode>";
    EXPECT_EQ(Read(other, false), Norvane::MultiThreadLoader::Loaded);
    // Still the one processor of the first read: reading the other instrument neither added to the
    // list nor emptied it.
    EXPECT_EQ(CSingleton<ProcessorDescriptors>::GetInstance().GetDescriptors().size(), 1u);
    EXPECT_EQ(mLoader->GetMainProcessorName(), "Main");
    // Just the reserved host parameters are counted here: the description declares none, and the
    // missing mandatory ones do not make the read fail.
    EXPECT_EQ(Descriptors().GetNbVstParams(), ReservedParameters::kHostCount);
    // Without helpers the index holds the largest 32-bit value. Code that subtracts it from an id
    // has to check for this first.
    EXPECT_EQ(Descriptors().mFirstMIDIHelper, 0xFFFFFFFFu);
}

TEST_F(ContentLoaderTest, DocumentLevelRefusals)
{
    const std::string body = "<vst/><internal/>";
    struct Case
    {
        std::string text;
        std::string error;
    };
    // Each text breaks one rule and is otherwise complete, so the message can be compared in full.
    // The version cases put 128 in one part at a time, which shows that each part is checked by
    // itself and named in its message.
    const std::vector<Case> cases = {
        {"<other version=\"1.0.0\"/>", "Node (rootnode) required not defined "},
        {"<rootnode/>", "Attribute (version) required not defined"},
        {"<rootnode version=\"128.0.0\">" + body + "</rootnode>", "Version major should be inferior to 127"},
        {"<rootnode version=\"1.128.0\">" + body + "</rootnode>", "Version minor should be inferior to 127"},
        {"<rootnode version=\"1.0.128\">" + body + "</rootnode>", "Version bugfix should be inferior to 127"},
        {"<rootnode version=\"1.0.0\" midi-assignable-by-default=\"yes\">" + body + "</rootnode>",
         "Invalid argument for attribute midi-assignable-by-default in node rootnode: required one of 0, false, 1, "
         "true instead of : yes"},
        {"<rootnode version=\"1.0.0\"><internal/></rootnode>", "Node (vst) required not defined "},
        {"<rootnode version=\"1.0.0\"><vst/></rootnode>", "Node (internal) required not defined "},
        {"<rootnode version=\"1.0.0\"><vst/><vst/><internal/></rootnode>", "Only one vst node is allowed"},
        {"<rootnode version=\"1.0.0\"><vst/><internal/><internal/></rootnode>", "Only one internal node is allowed"},
        {"<rootnode version=\"1.0.0\"><constants><int name=\"x\" value=\"1\"/></constants>" + body + "</rootnode>",
         "[Param XML] Couldn't parse constants node."},
    };
    for (const Case& c : cases)
    {
        // Each case starts with empty registries, so its error cannot come from what an earlier
        // text registered. The texts have no processor node and are therefore read as another
        // instrument's description.
        ResetRegistries();
        EXPECT_EQ(ReadError(c.text, false), c.error) << c.text;
    }
}

TEST_F(ContentLoaderTest, MalformedOrMissingFilesFailWithoutThrowing)
{
    // Only the start of the message is compared, since more text follows it.
    EXPECT_THAT(ReadError("<rootnode version=\"1.0.0\"><vst></rootnode>"), HasSubstr("Failed to parse file: "));
    // A missing file is reported through the status, so a caller has to check the result and
    // cannot count on an exception.
    EXPECT_EQ(ReadFile(mFolder.File("absent.xml")), Norvane::MultiThreadLoader::Failed);
    EXPECT_EQ(ReadFile(""), Norvane::MultiThreadLoader::Failed);
    EXPECT_TRUE(Logged("[XML] File not initialized, unlock and exit."));
}

TEST_F(ContentLoaderTest, LoadOnceReadsAPathOnceAndHandsEveryCallerTheSameStatus)
{
    // Both loaders are given this same path. It is the path that is remembered, not the loader, so
    // the second loader gets the status of the first one's read.
    const std::string path = mFolder.Write("once.xml", Description(""));
    ContentLoader first(kInstrument, true, {});
    EXPECT_EQ(first.LoadOnce(path, {}), Norvane::MultiThreadLoader::Loaded);
    // Taken between the two calls: an unchanged count afterwards shows that the second call
    // registered no parameter again.
    const std::size_t count = Descriptors().GetNbVstParams();
    ContentLoader second(kInstrument, true, {});
    EXPECT_EQ(second.LoadOnce(path, {}), Norvane::MultiThreadLoader::Loaded);
    EXPECT_EQ(Descriptors().GetNbVstParams(), count);
}

TEST_F(ContentLoaderTest, ProcessorInstances)
{
    // Builds a processor node from bare attributes, so each case can leave out or spoil one of
    // them.
    const auto processor = [](const std::string& attributes) { return "<processor " + attributes + "/>\n"; };
    // Closes the root node that the reads below open in front of their processors.
    const std::string rest = "<vst/><internal/></rootnode>";
    struct Case
    {
        std::string processors;
        std::string error;
    };
    const std::vector<Case> cases = {
        {processor("libname=\"a\" libpath=\"p\""), "Attribute (instance) required not defined"},
        {processor("instance=\"A\" libpath=\"p\""), "Attribute (libname) required not defined"},
        {processor("instance=\"A\" libname=\"a\""), "Attribute (libpath) required not defined"},
        {processor("instance=\"A\" libname=\"a\" libpath=\"p\" is_main=\"2\""),
         "Invalid argument for attribute is_main in node A: required one of 0, false, 1, true instead of : 2"},
        {processor("instance=\"A\" libname=\"a\" libpath=\"p\"") + processor("instance=\"A\" libname=\"b\" libpath=\"q\""),
         "Duplicate processor name A"},
    };
    for (const Case& c : cases)
    {
        // The name A comes back in several cases, and names must be unique, so a processor left
        // from one case could turn up as a duplicate in the next.
        ResetRegistries();
        EXPECT_EQ(ReadError("<rootnode version=\"1.0.0\">" + c.processors + rest), c.error) << c.processors;
    }

    // Two instances without is_main: neither is main, so no parameter finds its processor.
    ResetRegistries();
    // With two candidates the reader does not choose the first: one of them has to be marked. A
    // lone processor needs no mark, as the descriptions of the closing checks show.
    EXPECT_EQ(ReadError("<rootnode version=\"1.0.0\">" + processor("instance=\"A\" libname=\"a\" libpath=\"p/\"") +
                        processor("instance=\"B\" libname=\"b\" libpath=\"p\"") + rest),
              "No main processor !");
    EXPECT_TRUE(Logged("ProcessorDescriptors: main processor not found."));
    const auto& list = CSingleton<ProcessorDescriptors>::GetInstance().GetDescriptors();
    ASSERT_EQ(list.size(), 2u);
    // The path is joined as it stands: the given "p/", another slash, then "lib", the library name
    // and ".so". The double slash is therefore expected.
    EXPECT_EQ(list[0].mLibraryPath, "p//liba.so");
    // Processor ids follow the order of the nodes, counted from 0.
    EXPECT_EQ(list[1].mProcessorId, 1);
    EXPECT_FALSE(list[0].mIsMain || list[1].mIsMain);

    // One of several marked main gives the main processor name.
    ResetRegistries();
    // The two mandatory parameters are declared here because the main instrument's description
    // does not load without them.
    EXPECT_EQ(Read("<rootnode version=\"1.0.0\">" + processor("instance=\"A\" libname=\"a\" libpath=\"p\"") +
                       processor("instance=\"B\" libname=\"b\" libpath=\"p\" is_main=\"true\"") +
                       "<vst><param name=\"VST3_CtrlAllSoundsOff\"/><param name=\"VST3_CtrlAllNotesOff\"/></vst>"
                       "<internal/></rootnode>"),
              Norvane::MultiThreadLoader::Loaded);
    EXPECT_EQ(mLoader->GetMainProcessorName(), "B");
    // The parameter follows the processor marked main, B at index 1, and not the first in the
    // list.
    EXPECT_EQ(Param("VST3_CtrlAllSoundsOff").mProcessorIndex, 1);
}

TEST(ProcessorDescriptors, AddAndFindByFullName)
{
    ProcessorDescriptors processors;
    XmlTestSupport::LogCapture log({"description"});
    // A lookup that finds nothing returns a reference to the default descriptor, not a null
    // pointer; comparing the addresses proves it is that very object.
    EXPECT_EQ(&processors.FindByFullName("x"), &processors.GetDefaultDescriptor());
    EXPECT_FALSE(processors.AddDescriptor("", "A", true));
    EXPECT_FALSE(processors.AddDescriptor("path", "", true));
    EXPECT_THAT(log.All(), HasSubstr("empty id or type of descriptor"));
    EXPECT_TRUE(processors.AddDescriptor("/lib/libTarsel3.so", "A", false));
    EXPECT_TRUE(processors.AddDescriptor("/lib/libOther2.so", "B", true));
    // The library's name, without its folder, the "lib" prefix or the ending, is enough to find
    // the processor.
    EXPECT_EQ(processors.FindByFullName("Other2").mProcessorInstanceName, "B");
    EXPECT_EQ(processors.FindByFullName("").mProcessorInstanceName, "A");
    // The id -1 is how a caller tells the default descriptor from a real one, whose ids start at
    // 0.
    EXPECT_EQ(processors.FindByFullName("Missing").mProcessorId, -1);
    EXPECT_THAT(log.All(), HasSubstr("The processor fullname has not been found in any libpath xml tags for Missing"));
    // B has id 1 because the two refused calls above took no id: A got 0 and B the next.
    EXPECT_EQ(processors.FindMain()->mProcessorId, 1);
}

TEST_F(ContentLoaderTest, ClosingChecksOfTheMainInstrument)
{
    // Leaves out just one of the two mandatory parameters. Its single processor has no is_main and
    // is still taken as the main one, so the read gets as far as the closing checks.
    const std::string noNotesOff = "<rootnode version=\"1.0.0\"><processor instance=\"Main\" libname=\"a\" "
                                   "libpath=\"p\"/><vst><param name=\"VST3_CtrlAllSoundsOff\"/></vst><internal/>"
                                   "</rootnode>";
    EXPECT_EQ(Read(noNotesOff), Norvane::MultiThreadLoader::Failed);
    EXPECT_TRUE(Logged("[XML] Cannot find mandatory parameter VST3_CtrlAllNotesOff"));
    EXPECT_TRUE(Logged("[XML] CheckNorvaneMandatoryParameterDescriptors failed, exit." + mFolder.File("desc.xml")));
    // Another instrument's description, read once the plug-in's own processors are known.
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    EXPECT_EQ(Read(noNotesOff, false), Norvane::MultiThreadLoader::Loaded);

    std::string notes;
    // The names run from 1 to 127, one short of the full keyboard of 128.
    for (int i = 1; i <= 127; ++i)
        notes += "<param name=\"KeyboardNote" + std::to_string(i) + "\" automatable=\"0\"/>";
    ResetRegistries();
    EXPECT_EQ(Read(Description(notes)), Norvane::MultiThreadLoader::Failed);
    EXPECT_TRUE(Logged("[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle the keyboard "
                       "gui automatically"));
    ResetRegistries();
    // One more note completes the set and the same description loads. Descriptions without any
    // KeyboardNote load as well, so it is a part of the set that is refused.
    EXPECT_EQ(Read(Description(notes + "<param name=\"KeyboardNote128\" automatable=\"0\"/>")),
              Norvane::MultiThreadLoader::Loaded);
}

TEST_F(ContentLoaderTest, FrameworkDrivenParametersAreNeitherSavedNorLoadedWhateverTheirNodeSays)
{
    // The node asks for both kinds of saving, so the flags checked below can be off only because
    // the reader overrules it.
    ASSERT_EQ(Read(Description("<param name=\"PresetLoading\" savedinstate=\"1\" savedinpreset=\"1\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    for (const char* name : {"PresetLoading", "VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"})
    {
        const ParameterDescriptor& d = Param(name);
        EXPECT_FALSE(d.HasFlag(ParamFlags::SavedInState)) << name;
        EXPECT_FALSE(d.HasFlag(ParamFlags::SavedInPreset)) << name;
        EXPECT_TRUE(d.HasFlag(ParamFlags::IgnoreOnLoad)) << name;
        // The saving lists follow the flags, so nothing saves or loads these parameters.
        const auto& group = Descriptors().GetVstGroup();
        // Entries are compared by address, so d has to be a reference into the registry; a copy
        // would never match and the check would pass without testing anything.
        for (const auto* list : {&group.mStateList, &group.mPresetList})
            EXPECT_TRUE(std::none_of(list->begin(), list->end(), [&](const auto& entry) { return entry.second == &d; }))
                << name;
        // Being absent from both saving lists is not enough: the id must also appear among the
        // unsaved parameters.
        const auto& unsaved = Descriptors().GetUnsavedParams();
        EXPECT_NE(std::find(unsaved.begin(), unsaved.end(), IdOf(name)), unsaved.end()) << name;
    }
}

TEST_F(ContentLoaderTest, RootSettingsReachTheReservedParameters)
{
    // The list of names at the end is handed to the loader, not written in the description.
    ASSERT_EQ(Read(Description("", "", "", " timbrehall_params=\"0\""), true, "desc.xml", {"Tonedeck", "Other"}),
              Norvane::MultiThreadLoader::Loaded);
    EXPECT_FALSE(mLoader->GetTimbrehallParams());
    // The setting removes reserved parameters altogether, so the internal count is smaller, and
    // ids counted from the full list do not hold here.
    EXPECT_EQ(Descriptors().GetNbInternalParams(), ReservedParameters::kInternalCountWithoutTimbrehall);
    // The names become the choices of this reserved parameter in the order given, so a choice's
    // position depends on the order of the list.
    EXPECT_EQ(Param("MIDI Controller").mItemList->mTexts, (std::vector<std::string>{"Tonedeck", "Other"}));
}

} // namespace
