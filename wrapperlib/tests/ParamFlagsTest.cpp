/*
 * Reads small XML descriptions and checks which flag bits and stream settings end up on the
 * parameter descriptors. A test builds its XML with Description, whose first argument holds
 * host-visible parameters, the second internal ones, the third further elements such as constants
 * and the fourth extra attributes. Read has to report Loaded before Param can look a descriptor up
 * by name, while ReadError gives the message of a description that is refused. What was read stays
 * in the registries, so a test that reads more than once calls ResetRegistries in between.
 */
#include "DescriptionTestSupport.h"

#include "NorvaneProcessor/HostApplication.h"

#include <gmock/gmock.h>

using namespace DescriptionTestSupport;

namespace {

class ParamFlagsTest : public DescriptionTest
{
};

// One param element and the message its refusal must give. The texts are compared whole, so even a
// changed full stop in the parser's wording shows up here.
struct ErrorCase
{
    std::string param;
    std::string error;
};

// The expected words show how the kinds combine: bypass keeps the automatable bit 1, helper, meter
// and program-change parameters go without it, and a meter shares bit 2 with a read-only
// parameter.
TEST_F(ParamFlagsTest, HostFlags)
{
    // Non-automatable host-visible parameters come last.
    ASSERT_EQ(Read(Description("<param name=\"Auto\" automatable=\"1\"/>"
                               "<param name=\"Bypass\" bypass=\"1\"/>"
                               "<param name=\"ReadOnly\" automatable=\"0\" bypass=\"1\"/>"
                               "<param name=\"None\" vstnoflag=\"1\"/>"
                               "<param name=\"Helper\" midicc=\"yes\"/>"
                               "<param name=\"Meter\" ismetervalue=\"1\"/>"
                               "<param name=\"Program\" isprogramchange=\"1\"/>",
                               "<param name=\"Internal\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    EXPECT_EQ(Param("Auto").mHostFlags, 1u);
    // Spelling out automatable="1" is tolerated: the description still loads and the remark goes
    // to the log. The useless spellings listed in Refusals stop the reading instead.
    EXPECT_TRUE(Logged("Useless parameters CanAutomate for param Auto"));
    // 0x10001 is 0x10000 for bypass plus the 1 that Auto has.
    EXPECT_EQ(Param("Bypass").mHostFlags, 0x10001u);
    // automatable="0" outweighs bypass="1": the word is 2 alone, without the bypass bit and
    // without the automatable one.
    EXPECT_EQ(Param("ReadOnly").mHostFlags, 2u);
    EXPECT_EQ(Param("None").mHostFlags, 0u);
    EXPECT_EQ(Param("Helper").mHostFlags, 0x400u);
    EXPECT_EQ(Param("Meter").mHostFlags, 0x802u);
    EXPECT_EQ(Param("Meter").mFlags & 0xFu, 0x8u);
    EXPECT_EQ(Param("Program").mHostFlags, 0x8000u);
    EXPECT_EQ(Param("Internal").mHostFlags, 0u);
}

TEST_F(ParamFlagsTest, ReadOnlyUnderTheHostThatHidesReadOnlyParametersOnlyLosesAutomation)
{
    SetDetectedHostApplication(kHostStudioOne);
    const auto status = Read(Description("<param name=\"P\" automatable=\"0\"/>"));
    // Put back before the status is asserted: a failing ASSERT_EQ leaves the function at once, and
    // the host setting would then carry over into the tests that follow.
    SetDetectedHostApplication(kHostUnknown);
    ASSERT_EQ(status, Norvane::MultiThreadLoader::Loaded);
    // The same attribute gives 2 in HostFlags. Under this host the read-only bit is dropped as
    // well, which leaves 0 and not a return to the automatable 1.
    EXPECT_EQ(Param("P").mHostFlags, 0u);
}

TEST_F(ParamFlagsTest, MidiAssignment)
{
    ASSERT_EQ(Read(Description("<param name=\"Default\"/><param name=\"Off\" midiassignable=\"0\" midiprefixname=\"Osc\"/>",
                               "<param name=\"Internal\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    EXPECT_TRUE(Param("Default").HasFlag(ParamFlags::MidiAssignable));
    EXPECT_FALSE(Param("Off").HasFlag(ParamFlags::MidiAssignable));
    // The prefix name is kept even though the parameter itself can't be assigned.
    EXPECT_EQ(Param("Off").midiprefixname, "Osc");
    EXPECT_FALSE(Param("Internal").HasFlag(ParamFlags::MidiAssignable));

    // The next description uses the names Default and Internal again, so the first one has to be
    // gone.
    ResetRegistries();
    ASSERT_EQ(Read(Description("<param name=\"Default\"/>",
                               "<param name=\"Internal\" midiassignable=\"1\"/><param name=\"Quiet\"/>", "",
                               " allow-assignable-internal-param=\"1\" midi-assignable-by-default=\"0\"")),
              Norvane::MultiThreadLoader::Loaded);
    EXPECT_FALSE(Param("Default").HasFlag(ParamFlags::MidiAssignable));
    // An internal parameter may carry midiassignable here because the description allows it;
    // without that attribute even midiassignable="0" is refused, as Refusals shows.
    EXPECT_TRUE(Param("Internal").HasFlag(ParamFlags::MidiAssignable));
    // The permission alone turns nothing on: an internal parameter that says nothing stays
    // unassignable.
    EXPECT_FALSE(Param("Quiet").HasFlag(ParamFlags::MidiAssignable));
}

TEST_F(ParamFlagsTest, AStreamParameterIsNeverStoredWhateverItsDescriptionAsks)
{
    using namespace ParamFlags;
    ASSERT_EQ(Read(Description("", "<param name=\"Scope\" stream=\"0\" savedinstate=\"1\" savedinpreset=\"1\"/>"
                                   "<param name=\"Pref\" savedinpreffile=\"1\" stream=\"1\"/>"
                                   "<param name=\"Plain\" savedinpreset=\"1\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    for (const char* name : {"Scope", "Pref"})
    {
        SCOPED_TRACE(name);
        // The attribute's value is a stream index, so stream="0" means stream 0 and not "no
        // stream".
        EXPECT_TRUE(Param(name).mStream);
        EXPECT_FALSE(Param(name).HasFlag(SavedInState | SavedInPreset | SavedInPrefFile));
        EXPECT_TRUE(Param(name).HasFlag(NotSetModified));
    }
    EXPECT_EQ(Param("Pref").mStreamIndex, 1);
    // The counterpart without a stream: the same savedinpreset="1" that Scope loses takes effect
    // here.
    EXPECT_TRUE(Param("Plain").HasFlag(SavedInPreset));
}

TEST_F(ParamFlagsTest, StorageFlagsApplyInOrder)
{
    using namespace ParamFlags;
    // Const takes its yes and no from the constants block, once by bare name and once as ${no}.
    // The 0.2 behind ${no} counts as false, so SavedInPreset must be missing from the result.
    ASSERT_EQ(Read(Description("", "<param name=\"Pref\" savedinpreffile=\"1\"/>"
                                   "<param name=\"PrefState\" savedinpreffile=\"1\" savedinstate=\"1\"/>"
                                   "<param name=\"Const\" notsetmodified=\"yes\" savedinpreset=\"${no}\" "
                                   "historyignorefromUI=\"1\" historyignorefromprocessor=\"true\"/>"
                                   "<param name=\"Load\" ignoreonload=\"1\" resetonload=\"1\" enginelistener=\"1\" "
                                   "can-lose-message-from-processor=\"1\" stream=\"3\" hide-on-mono=\"1\"/>"
                                   "<param name=\"Opt\" optimizesaveload=\"1\" realtimemidi=\"1\" "
                                   "param-transfer-target=\"1\" savedinpresetifuserchangemacro=\"1\"/>"
                                   "<param name=\"Mapping\" is_mapping_param=\"1\" mappable_param=\"x\" savedinstate=\"0\"/>",
                               "<constants><double name=\"yes\" value=\"1\"/><double name=\"no\" value=\"0.2\"/></constants>")),
              Norvane::MultiThreadLoader::Loaded);
    // savedinpreffile brings NotSetModified along and leaves neither the state nor the preset flag
    // set.
    EXPECT_EQ(Param("Pref").mFlags & 0xFu, SavedInPrefFile | NotSetModified);
    // An explicit savedinstate="1" puts the state flag next to the preference-file one instead of
    // replacing it.
    EXPECT_EQ(Param("PrefState").mFlags & 0xFu, SavedInState | SavedInPrefFile | NotSetModified);
    EXPECT_EQ(Param("Const").mFlags & 0x600Fu, NotSetModified | HistoryIgnoreFromUI | HistoryIgnoreFromProcessor);
    const ParameterDescriptor& load = Param("Load");
    EXPECT_TRUE(load.HasFlag(IgnoreOnLoad) && load.HasFlag(ResetOnLoad) && load.HasFlag(HideOnMono));
    EXPECT_TRUE(load.enginelistener && load.mCanLoseMessageFromProcessor && load.mStream);
    EXPECT_EQ(load.mStreamIndex, 3);
    // optimizesaveload="1" stands for two flags, OptimizeSave and OptimizeLoad.
    EXPECT_EQ(Param("Opt").mFlags & 0x68C00u, OptimizeSave | OptimizeLoad | RealtimeMidi | ParamTransferTarget |
                                                  SavedInPresetIfUserChangeMacro);
    // A mapping parameter is saved in state and preset by itself, so savedinstate="0" has to take
    // away the state flag and leave the preset one.
    EXPECT_EQ(Param("Mapping").mFlags & 0x3u, SavedInPreset);
}

TEST_F(ParamFlagsTest, Refusals)
{
    // Several of these are refused for the spelling alone: bypass="1" is accepted in HostFlags but
    // bypass="true" isn't, and vstnoflag, midicc and ismetervalue can't be written as "0".
    const std::vector<ErrorCase> vstCases = {
        {"<param name=\"P\" bypass=\"true\"/>", "Useless parameters bypass"},
        {"<param name=\"P\" vstnoflag=\"0\"/>", "Useless parameters vstnoflag"},
        {"<param name=\"P\" midicc=\"0\"/>", "Useless parameters IsMidiCCHelper"},
        {"<param name=\"P\" ismetervalue=\"0\"/>", "Useless parameters metervalue"},
        {"<param name=\"P\" bypass=\"1\" midicc=\"1\"/>",
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"<param name=\"P\" automatable=\"1\" bypass=\"1\"/>",
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"<param name=\"P\" ismetervalue=\"1\" isprogramchange=\"1\"/>",
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
    };
    // For several attributes it is their presence that counts, not their value:
    // isprogramchange="0" is still a host flag on an internal parameter, and optimizeload="0"
    // still clashes with ignoreonload.
    const std::vector<ErrorCase> internalCases = {
        {"<param name=\"P\" isprogramchange=\"0\"/>", "Internal parameter P can't have vst flags."},
        {"<param name=\"P\" midiassignable=\"0\"/>", "An internal parameter cannot be midiassignable : P"},
        {"<param name=\"P\" ignoreonload=\"1\" optimizeload=\"0\"/>",
         "P: Can't have optimizeload and ignoreonload on a parameter."},
        {"<param name=\"P\" optimizesaveload=\"1\" optimizesave=\"1\"/>",
         "P: Can't have optimizesave if optimizesaveload is present."},
        {"<param name=\"P\" optimizesaveload=\"1\" optimizeload=\"1\"/>",
         "P: Can't have optimizeload if optimizesaveload is present."},
        {"<param name=\"P\" ignoreonload=\"1\" optimizesaveload=\"0\"/>",
         "P: Can't have optimizeload and ignoreonload on a parameter."},
        {"<param name=\"P\" savedinstate=\"2\"/>",
         "Invalid argument for attribute savedinstate in node P: required one of 0, false, 1, true instead of : 2"},
    };
    for (const ErrorCase& c : vstCases)
    {
        // The cases share the name P, so a leftover from the case before could change the message.
        ResetRegistries();
        EXPECT_EQ(ReadError(Description(c.param)), c.error) << c.param;
    }
    for (const ErrorCase& c : internalCases)
    {
        ResetRegistries();
        // The empty first argument moves the element to the internal section, where other rules
        // apply.
        EXPECT_EQ(ReadError(Description("", c.param)), c.error) << c.param;
    }
}

} // namespace
