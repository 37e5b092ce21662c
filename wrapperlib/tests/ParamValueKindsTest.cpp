/*
 * Checks which default value a parameter description produces (a float, a position in an item
 * list, raw bytes or a serialized audio sample) and which descriptions are refused. Description
 * takes up to three fragments: vst parameters, internal parameters and predefined item lists. Data
 * is refused in vst parameters, so the data and audio sample cases go into the second fragment.
 * Each test loads a description first and then inspects descriptors through Param, while the
 * refusals compare whole error texts.
 */
#include "DescriptionTestSupport.h"

#include "NorvaneProcessor/AudioSampleReference.h"
#include "Samples/ISamplesManager.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace DescriptionTestSupport;
using testing::ElementsAre;

namespace {

// Extends the shared fixture with access to the raw bytes of a parameter's default value.
class ParamValueKindsTest : public DescriptionTest
{
protected:
    std::vector<std::uint8_t> Bytes(const std::string& name) const
    {
        const ParamValue& value = Param(name).mDefaultValue;
        // A default of the wrong kind is recorded under the parameter's name. This has to be
        // EXPECT, because the ASSERT macros of GoogleTest return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(value.IsData()) << name;
        const auto* data = reinterpret_cast<const std::uint8_t*>(value.GetData());
        return {data, data + value.GetLength()};
    }
};

// A refused parameter fragment and its complete error text. Which fragment of the description it
// goes into depends on the table that holds it.
struct ErrorCase
{
    std::string param;
    std::string error;
};

TEST_F(ParamValueKindsTest, DataParameters)
{
    ASSERT_EQ(Read(Description("", "<param name=\"F\" datasize=\"8\" datainittype=\"float\" datainitval=\"0.5\"/>"
                                    "<param name=\"Empty\" datasize=\"0\" datainittype=\"float\" datainitval=\"1\"/>"
                                    "<param name=\"Bytes\" datasize=\"3\" datainittype=\"bytes\" datainitval=\"1,,2,3\"/>"
                                    "<param name=\"Byte\" datasize=\"2\" datainittype=\"byte\" datainitval=\"7\"/>"
                                    "<param name=\"Zero\" datasize=\"4\" datainittype=\"other\"/>"
                                    "<param name=\"Text\" datainittype=\"string\" datainitval=\"abc\"/>"
                                    "<param name=\"Var\" datasize=\"20\" variablesize=\"1\" transmittedtoprocessor=\"0\"/>"
                                    "<param name=\"NotData\" datainittype=\"byte\" datainitval=\"3\" variablesize=\"1\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    // Eight bytes hold two floats, and the single datainitval is repeated in each. The second one,
    // at byte offset 4, is checked because a reader that filled only the first would leave it
    // zero. memcpy avoids reading a byte buffer through a float pointer.
    std::vector<std::uint8_t> floats = Bytes("F");
    ASSERT_EQ(floats.size(), 8u);
    float second = 0.0f;
    std::memcpy(&second, floats.data() + 4, 4);
    EXPECT_EQ(second, 0.5f);
    // A datasize of 0 still makes a data parameter; its default is an empty block and not a float.
    EXPECT_TRUE(Bytes("Empty").empty());
    // The empty field in "1,,2,3" is skipped and not counted as a value, so three values match the
    // datasize of 3.
    EXPECT_THAT(Bytes("Bytes"), ElementsAre(1, 2, 3));
    // The type "byte" repeats one value over the whole block, whereas "bytes" lists a value for
    // each position.
    EXPECT_THAT(Bytes("Byte"), ElementsAre(7, 7));
    // Without a datainitval the block is zero-filled and the unknown type "other" is accepted.
    // With a datainitval, an unknown type is refused, as the "word" row in Refusals shows.
    EXPECT_THAT(Bytes("Zero"), ElementsAre(0, 0, 0, 0));
    // A string needs no datasize: its length comes from the text, and no terminating zero is
    // stored.
    EXPECT_THAT(Bytes("Text"), ElementsAre('a', 'b', 'c'));
    // Twenty bytes are more than the 16 that ParamValue keeps inline, hence the heap kind.
    EXPECT_EQ(Param("Var").mDefaultValue.GetKind(), ParamValue::HeapData);
    EXPECT_TRUE(Param("Var").HasFlag(ParamFlags::VariableSize));
    // datainittype="byte" without a datasize does not make a data parameter, and variablesize then
    // has no effect either.
    EXPECT_TRUE(Param("NotData").mDefaultValue.IsFloat());
    EXPECT_FALSE(Param("NotData").HasFlag(ParamFlags::VariableSize));
}

TEST_F(ParamValueKindsTest, DiscreteParametersAndDefaults)
{
    const std::string items5 = "<item text=\"a\"/><item text=\"b\"/><item text=\"c\"/><item text=\"d\"/><item text=\"e\"/>";
    ASSERT_EQ(Read(Description("<param name=\"D\" default_item=\"3\">" + items5 +
                                   "</param><param name=\"One\" default_item=\"0\"><item text=\"a\"/></param>"
                                   "<param name=\"NoDefault\">" + items5 + "</param>"
                                   "<param name=\"Norm\" defaultvalnorm=\"0.3\" resetvalnorm=\"0.7\" resetable=\"1\"/>"
                                   "<param name=\"Eval\" defaultvalnormeval=\"1/4\"/>"
                                   "<param name=\"Rpn\" rpnscalefactor=\"0\"/><param name=\"Rpn2\" rpnscalefactor=\"2.5\"/>",
                               "<param name=\"DataNorm\" datasize=\"8\" defaultvalnorm=\"0.2\"/>",
                               "<item_list name=\"V1\"><item text=\"x\"/></item_list>"
                               "<item_list name=\"V2\"><item text=\"x\"/><item text=\"y\"/></item_list>")),
              Norvane::MultiThreadLoader::Loaded);
    // Items are spread evenly over 0 to 1, so index 3 of five items gives 3 / (5 - 1) = 0.75. The
    // reset value follows default_item when it has none of its own.
    EXPECT_EQ(Param("D").mDefaultValue.GetFloat(), 0.75f);
    EXPECT_EQ(Param("D").resetvalnorm, 0.75f);
    // With a single item the divisor, count minus one, would be 0, so this case must give 0 and
    // not a NaN.
    EXPECT_EQ(Param("One").mDefaultValue.GetFloat(), 0.0f);
    EXPECT_EQ(Param("NoDefault").mDefaultValue.GetFloat(), 0.0f);
    // Without default_item the two values differ: the default is the first item, but the reset
    // value is the middle of the range.
    EXPECT_EQ(Param("NoDefault").resetvalnorm, 0.5f);
    // 0.3 and 0.7 have no exact binary form, so these allow rounding. The exact comparisons in
    // this test use values such as 0.25 and 0.75, which do.
    EXPECT_FLOAT_EQ(Param("Norm").mDefaultValue.GetFloat(), 0.3f);
    EXPECT_FLOAT_EQ(Param("Norm").resetvalnorm, 0.7f);
    EXPECT_TRUE(Param("Norm").resetable);
    // defaultvalnormeval is evaluated as an expression: 1/4 gives 0.25, so the division is not an
    // integer one.
    EXPECT_EQ(Param("Eval").mDefaultValue.GetFloat(), 0.25f);
    // A scale factor of 0 is replaced by 1, while other values such as 2.5 are kept.
    EXPECT_EQ(Param("Rpn").rpnscalefactor, 1.0f);
    EXPECT_EQ(Param("Rpn2").rpnscalefactor, 2.5f);
    // defaultvalnorm decides the kind here: the default is a float although datasize="8" is given
    // as well.
    EXPECT_TRUE(Param("DataNorm").mDefaultValue.IsFloat());
}

TEST_F(ParamValueKindsTest, VersionedItemListsLeaveTheNewestCurrent)
{
    ASSERT_EQ(Read(Description("<param name=\"P\"><item_list name=\"V1\" version=\"1.0.0\"/>"
                               "<item_list name=\"V2\" version=\"2.0.0\"/></param>",
                               "", "<item_list name=\"V1\"><item text=\"x\"/></item_list>"
                                   "<item_list name=\"V2\"><item text=\"x\"/><item text=\"y\"/></item_list>")),
              Norvane::MultiThreadLoader::Loaded);
    const ParameterDescriptor& p = Param("P");
    // Checked with ASSERT because the entry at index 0 is read below. Both versions are kept in
    // the order of the description, and the last one, V2, is also the parameter's current list.
    ASSERT_EQ(p.mVersionedList.size(), 2u);
    EXPECT_EQ(p.mItemList, mLoader->GetPredefinedInfo().mItemLists.at("V2"));
    EXPECT_EQ(p.mVersionedList[0].mItemList, mLoader->GetPredefinedInfo().mItemLists.at("V1"));
    const auto& versioned = Descriptors().GetVersionedParams();
    // The search is by address: the registry of versioned parameters must point at this very
    // descriptor, not at a copy with equal fields.
    EXPECT_NE(std::find(versioned.begin(), versioned.end(), &p), versioned.end());
}

TEST_F(ParamValueKindsTest, AudioSampleParameters)
{
    ASSERT_EQ(Read(Description("", "<param name=\"Obj\" is_audio_sample_object=\"1\" transmittedtoprocessor=\"0\" "
                                   "default_sample_path=\"kick.wav\"/>"
                                   "<param name=\"Path\" is_audio_sample_object=\"0\" is_audio_sample_path=\"1\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    const ParameterDescriptor& object = Param("Obj");
    EXPECT_TRUE(object.HasFlag(ParamFlags::IsAudioSampleObject | ParamFlags::VariableSize));
    // The expected bytes come from the serializer itself, so this test does not repeat the layout
    // of the format.
    AudioSampleReference expected;
    expected.mPath = "kick.wav";
    expected.mFirst = 0;
    const std::string bytes = SerializeAudioSampleReference(expected);
    // The lengths must match before memcmp runs, since it reads bytes.size() bytes from both
    // sides.
    ASSERT_EQ(object.mDefaultValue.GetLength(), bytes.size());
    EXPECT_EQ(std::memcmp(object.mDefaultValue.GetData(), bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(Param("Path").HasFlag(ParamFlags::IsAudioSamplePath));
    // A sample path parameter gets a block of fixed size although the description gives no
    // datasize.
    EXPECT_EQ(Param("Path").mDefaultValue.GetLength(), 260u);
}

TEST_F(ParamValueKindsTest, AudioSampleDefaultsAreStoredAsTheSamplesManagerStoresSamples)
{
    using Norvane::JuceNorvaneLib::ISamplesManager;
    // Longer than the stored form allows: only the first 255 characters are kept, as the "Long"
    // case expects.
    const std::string longPath(300, 'p');
    ASSERT_EQ(Read(Description("", "<param name=\"Given\" is_audio_sample_object=\"1\" transmittedtoprocessor=\"0\" "
                                   "default_sample_path=\"kits/kick.wav\"/>"
                                   "<param name=\"None\" is_audio_sample_object=\"1\" transmittedtoprocessor=\"0\"/>"
                                   "<param name=\"Long\" is_audio_sample_object=\"1\" transmittedtoprocessor=\"0\" "
                                   "default_sample_path=\"" + longPath + "\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    // The string is built with an explicit length, so zero bytes inside the serialized sample do
    // not cut it short.
    const auto stored = [&](const std::string& name) {
        const ParamValue& value = Param(name).mDefaultValue;
        return std::string(reinterpret_cast<const char*>(value.GetData()), static_cast<std::size_t>(value.GetLength()));
    };
    struct Case
    {
        const char* name;
        ISamplesManager::AudioSample expected;
    };
    // Leaving out default_sample_path still gives a serialized sample, not an empty block. It has
    // an empty path and -1 as its second argument, where a sample with a path has 0.
    for (const Case& c : {Case{"Given", ISamplesManager::AudioSample("kits/kick.wav", 0, -1)},
                          Case{"None", ISamplesManager::AudioSample("", -1, -1)},
                          Case{"Long", ISamplesManager::AudioSample(longPath.substr(0, 255), 0, -1)}})
    {
        SCOPED_TRACE(c.name);
        // The agreement is checked in both directions: the loader's bytes equal those the samples
        // manager writes, and the manager reads them back as the same sample.
        EXPECT_EQ(stored(c.name), ISamplesManager::SerializeAudioSample(c.expected));
        const ISamplesManager::AudioSample read = ISamplesManager::DeserializeAudioSample(stored(c.name));
        EXPECT_TRUE(read == c.expected);
        // These two fields are compared one by one, so a difference in either is reported by
        // itself, whatever operator== takes into account.
        EXPECT_EQ(read.mTag, c.expected.mTag);
        EXPECT_EQ(read.mFolderIndex, c.expected.mFolderIndex);
    }
    EXPECT_EQ(ISamplesManager::DeserializeAudioSample(stored("Given")).Path(), "kits/kick.wav");
    EXPECT_EQ(ISamplesManager::DeserializeAudioSample(stored("Long")).Path().size(), 255u);
}

TEST_F(ParamValueKindsTest, Refusals)
{
    // Either datainittype="string" or a datasize is enough to count as data. Versioned lists
    // cannot be mixed with plain items, nor with an item_list that has no version, and their
    // versions must rise in the order written. default_item must lie between 0 and the item count
    // minus one, so 1 is already too high for a single item.
    const std::vector<ErrorCase> vstCases = {
        {"<param name=\"P\" datainittype=\"string\"/>", "Param Data not allowed in vst params P"},
        {"<param name=\"P\" datasize=\"4\"/>", "Param Data not allowed in vst params P"},
        {"<param name=\"P\"><item text=\"a\"/><item_list name=\"V1\" version=\"1.0.0\"/></param>",
         "P: can't have versionned item_list and normal items in the same param."},
        {"<param name=\"P\"><item_list name=\"V1\" version=\"2.0.0\"/><item_list name=\"V1\" version=\"1.0.0\"/></param>",
         "Versionned item lists must be ordered by version number"},
        {"<param name=\"P\"><item_list name=\"None\" version=\"1.0.0\"/></param>", "Item List None not existing"},
        {"<param name=\"P\"><item_list version=\"1.0.0\"/></param>", "Attribute (name) required not defined"},
        {"<param name=\"P\"><item_list name=\"V1\" version=\"1.0.0\"/><item_list name=\"V1\"/></param>",
         "P: can't have versionned item_list and normal items in the same param."},
        {"<param name=\"P\" default_item=\"1\"><item text=\"a\"/></param>",
         "P: default_item 1 invalid. Parameter has 1 discrete values."},
        {"<param name=\"P\" default_item=\"-1\"><item text=\"a\"/><item text=\"b\"/></param>",
         "P: default_item -1 invalid. Parameter has 2 discrete values."},
        {"<param name=\"P\" defaultvalnorm=\"0.1\" defaultvalnormeval=\"0.2\"/>",
         "Param P: can't have both defaultvalnorm and defaultvalnormeval."},
    };
    // Size and initial value must agree: 6 bytes cannot hold whole floats, and "bytes" needs
    // exactly one value per byte, each from 0 to 255. The datasize 4294967300 is 2^32 + 4, so
    // narrowing it to 32 bits before the range check would let it pass as 4.
    const std::vector<ErrorCase> internalCases = {
        {"<param name=\"P\" datasize=\"6\" datainittype=\"float\" datainitval=\"0.5\"/>",
         "P: When using datainitval, the datasize should be a multiple of 4"},
        {"<param name=\"P\" datasize=\"3\" datainittype=\"bytes\" datainitval=\"1,2,300\"/>",
         "P: bytes datainitval must be between 0 and 255."},
        {"<param name=\"P\" datasize=\"3\" datainittype=\"bytes\" datainitval=\"1,2\"/>",
         "P: you need to provide as many values as there are bytes in the data. Expected `3` but found `2`"},
        {"<param name=\"P\" datasize=\"4\" datainittype=\"byte\" datainitval=\"-1\"/>",
         "P: byte datainitval must be between 0 and 255."},
        {"<param name=\"P\" datasize=\"4\" datainittype=\"word\" datainitval=\"1\"/>",
         "P: unknown value `word` for attribute `datainittype`"},
        {"<param name=\"P\" datasize=\"4\" variablesize=\"1\"/>",
         "P: variablesize param MUST have transmittedtoprocessor=\"0\""},
        {"<param name=\"P\" is_audio_sample_object=\"1\"/>",
         "P: audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\""},
        {"<param name=\"P\" is_audio_sample_path=\"1\" default_sample_path=\"a.wav\"/>",
         "P: default_sample_path must be on the audio_sample_object, not on the audio_sample_path."},
        // Sizes that cannot be allocated are refused before anything is.
        {"<param name=\"P\" datasize=\"-4\"/>", "P: datasize must be a number from 0 to 2147483647, not -4"},
        {"<param name=\"P\" datasize=\"0/0\"/>", "P: datasize must be a number from 0 to 2147483647, not 0/0"},
        {"<param name=\"P\" datasize=\"4294967300\"/>",
         "P: datasize must be a number from 0 to 2147483647, not 4294967300"},
    };
    // Defines V1 for every vst row, so a row that refers to it gets as far as its own error. The
    // list "None" stays undefined, which is what its row relies on.
    const std::string lists = "<item_list name=\"V1\"><item text=\"x\"/></item_list>";
    for (const ErrorCase& c : vstCases)
    {
        // Every row names its parameter P, so what the previous row registered has to go first.
        ResetRegistries();
        EXPECT_EQ(ReadError(Description(c.param, "", lists)), c.error) << c.param;
    }
    for (const ErrorCase& c : internalCases)
    {
        ResetRegistries();
        // The fragment goes in as the second argument, among the internal parameters, where data
        // is allowed; as a vst parameter it would stop at the "not allowed" error.
        EXPECT_EQ(ReadError(Description("", c.param)), c.error) << c.param;
    }
}

} // namespace
