/*
 * Checks how the constants of a UI description are read into a shared context and how texts that
 * mention them are resolved. Most tests parse a small XML text, hand it to ReadConstantsNode with
 * a stub host that answers its questions, and compare the context's maps or the exact error text.
 * The context gathers constants over successive reads and refuses duplicates, so a test that needs
 * independence builds a new one. Syntax version 1 replaces bare names inside a text while version
 * 2 replaces ${NAME}, which is why some names are refused under version 1 and accepted under
 * version 2.
 */
#include "BuilderTestSupport.h"

#include "DeclarativeUI/Builder/ConstantStores.h"
#include "DeclarativeUI/Builder/ConstantsNode.h"
#include "DeclarativeUI/Builder/IConstantsNodeHost.h"
#include "DeclarativeUI/Builder/XmlElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Norvane::JuceNorvaneLib::Testing::NamedParameters;
using Norvane::JuceNorvaneLib::Testing::TestSetup;

// The builder's side of reading constants: parameters by name from the generator's table,
// included files from the test's texts, a stored skin setting in memory.
struct Host : IConstantsNodeHost
{
    Host(SShared& context, DescriptionFiles& files, NamedParameters& parameters)
        : context(context), files(files), parameters(parameters)
    {
    }

    // emplace keeps a value that is already there, so a second read into the same context neither
    // fails nor resets it. The value 0 is what makes an if node on SOUND_DESIGN_MODE skip its
    // constants.
    void DefinePresetMacros() override { context.mVariables.emplace("SOUND_DESIGN_MODE", 0.0); }
    bool IsHosted() const override { return false; }
    std::string GetProductName() const override { return "Tarsel3"; }
    // Expects the element to carry a param attribute. The ids must agree with the resolver in
    // MakeSetup: 7 for WAVE, which has value names in the fixture, and 8 for the rest.
    std::uint32_t ReadParameterId(const rapidxml::xml_node<>& element, std::string& parameterName) override
    {
        parameterName = XmlElements::ValueOf(*XmlElements::AttributeOf(&element, "param"));
        return parameterName == "WAVE" ? 7u : 8u;
    }
    // Created on the first request and then kept, so later calls get the same controller whatever
    // id they pass. The Host owns it, and the reference is gone once the Host is destroyed.
    IParameterController& GetSizeController(std::uint32_t paramId) override
    {
        if (!sizeController)
            sizeController = parameters.CreateParameterController(paramId, nullptr, nullptr);
        return *sizeController;
    }
    // The included file is read with the same context and host: its constants land beside those of
    // the includer, and a file it names in turn comes back here. Passing false leaves the macros
    // to the outer read.
    void IncludeConstantsFile(const std::string& fileName) override
    {
        const rapidxml::xml_node<>* root = files.LoadDescriptionFile(fileName);
        ReadConstantsNode(XmlElements::FirstChildTagged(root, "constants"), false, context, *this);
    }
    // An empty string stands for "nothing stored", so no separate flag is kept.
    bool HasStoredSkin() override { return !storedSkin.empty(); }
    void StoreSkin(const std::string& skin) override { storedSkin = skin; }
    void AddConstantsTime(std::int64_t microseconds) override { time += microseconds; }

    // Borrowed, not owned: the context belongs to the test and the other two to the fixture, and
    // they must outlive the Host.
    SShared& context;
    DescriptionFiles& files;
    NamedParameters& parameters;
    std::unique_ptr<IParameterController> sizeController;
    std::string storedSkin;
    std::int64_t time = 0;
};

class ConstantsNodeTest : public ::testing::Test
{
protected:
    ConstantsNodeTest()
    {
        // Index 1 is zero-based, so WAVE currently stands at "Square", and a constant with one
        // value per name takes the second of its values.
        parameters.names[7] = {"Saw", "Square", "Sine"};
        parameters.indexes[7] = 1;
    }

    // The setup holds a plain pointer to the fixture's parameters, so contexts made from it must
    // not outlive the fixture.
    SShared::Setup MakeSetup()
    {
        SShared::Setup setup = TestSetup();
        setup.mControllerGenerator = &parameters;
        setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) { return name == "WAVE" ? 7u : 8u; };
        return setup;
    }

    // The Host lives for one call, so a stored skin or a size controller does not carry over to
    // the next read, while what was written to the context does. The result is false when a
    // constant of unknown kind was reported; a refused constant ends in an error instead.
    bool Read(SShared& context, const std::string& constants, bool defineMacros = true)
    {
        Host host(context, files, parameters);
        return ReadConstantsNode(files.Parse(constants), defineMacros, context, host);
    }

    // Starts from a fresh context on each call, so one refused row of a table leaves nothing for
    // the next.
    std::string ReadError(int syntaxVersion, const std::string& constants)
    {
        SShared context(MakeSetup());
        context.SetSyntaxVersion(syntaxVersion);
        return ErrorOf([&] { Read(context, constants); });
    }

    DescriptionFiles files;
    NamedParameters parameters;
};

TEST(ConstantSchemesTest, PlainAndReferenceResolutionTable)
{
    // In version 1 a text that is exactly a constant's name gives its value with no second pass,
    // so X stays Y. Inside a longer text the inserted value is replaced in turn: zX becomes zY and
    // then z7. In version 2 the inner reference is resolved first: ${KNOB_${IDX}} becomes
    // ${KNOB_2} and then k.
    const struct
    {
        int syntaxVersion;
        std::vector<std::pair<std::string, std::string>> constants;
        std::string text;
        std::string expected;
    } cases[] = {
        {1, {{"W", "10"}}, "W", "10"},
        {1, {{"W", "10"}}, "W+W", "10+10"},
        {1, {{"X", "Y"}, {"Y", "7"}}, "X", "Y"},
        {1, {{"X", "Y"}, {"Y", "7"}}, "zX", "z7"},
        {1, {{"W", "10"}}, "${W}", "${10}"},
        {2, {{"A", "1"}, {"B", "2"}}, "${A}${B}", "12"},
        {2, {{"A", "1"}}, "$A {A} A", "$A {A} A"},
        {2, {{"IDX", "2"}, {"KNOB_2", "k"}}, "${KNOB_${IDX}}", "k"},
    };
    for (const auto& c : cases)
    {
        SShared context(TestSetup());
        context.SetSyntaxVersion(c.syntaxVersion);
        for (const auto& [name, value] : c.constants)
            XMLUtils::AddStringConstant(context, name, value, false);
        EXPECT_EQ(context.ResolveConstants(c.text), c.expected) << c.text;
    }

    // Without a call to SetSyntaxVersion the context follows the plain scheme. There a bare W
    // would also match inside WIDTH and turn it into 10IDTH, so names that contain each other are
    // refused. An exact duplicate gets its own message.
    SShared plain(TestSetup());
    XMLUtils::AddStringConstant(plain, "W", "10", false);
    EXPECT_EQ(ErrorOf([&] { XMLUtils::AddStringConstant(plain, "WIDTH", "1", false); }),
              "Conflict in constant names (one is a substring of the other): WIDTH vs W ");
    EXPECT_EQ(ErrorOf([&] { XMLUtils::AddStringConstant(plain, "W", "1", false); }), "String constant W already exists !");
    // With the last argument true an existing name is skipped quietly and the first value, 10,
    // stays.
    XMLUtils::AddStringConstant(plain, "W", "1", true);
    EXPECT_EQ(plain.mConstants.at("W"), "10");

    // Braces mark where a name ends, so W and WIDTH can live side by side here.
    SShared references(TestSetup());
    references.SetSyntaxVersion(2);
    XMLUtils::AddStringConstant(references, "W", "10", false);
    XMLUtils::AddStringConstant(references, "WIDTH", "1", false);
    EXPECT_EQ(ErrorOf([&] { references.ResolveConstants("${W"); }), "Brackets mismatch in string: ${W");
    EXPECT_EQ(ErrorOf([&] { XMLUtils::ApplyAlias("NONE", "x", references.mConstants, true); }),
              "Constant NONE has not been defined in string constants");
    EXPECT_EQ(ErrorOf([&] { GetConstStringAlias(references, "NONE"); }), "String constant is missing : NONE");
    EXPECT_EQ(GetConstStringAlias(references, "WIDTH"), "1");
}

// Order matters in this description: the macros exist before the first constant is read, so TITLE
// can use PRODUCT_NAME, and WAVE_NAME can use TITLE because TITLE stands above it.
TEST_F(ConstantsNodeTest, ConstantsOfEveryKindAndTheMacros)
{
    SShared context(MakeSetup());
    context.SetSyntaxVersion(2);
    EXPECT_TRUE(Read(context, R"x(<constants>
        <string name="TITLE" value="${PRODUCT_NAME} editor"/>
        <double name="HALF" value="PW/2"/>
        <color name="RED" value="FF0000"/>
        <string name="WAVE_NAME" param="WAVE"><v val="first"/><v val="second ${TITLE}"/><v val="third"/></string>
        <double name="WAVE_VALUE" param="WAVE"><v val="10"/><v val="20*2"/><v val="30"/></double>
        <string name="KEPT" value="1"/><string name="KEPT" value="2" ignore-if-exists="1"/>
        <string name="LIST" value="item_list(WAVE)"/>
        <if constant="SOUND_DESIGN_MODE"><string name="DESIGN" value="1"/></if>
        </constants>)x"));
    EXPECT_EQ(context.mConstants.at("TITLE"), "Tarsel3 editor");
    EXPECT_EQ(context.mVariables.at("HALF"), 0.0);
    // A colour of six digits gets full opacity, hence the leading FF.
    EXPECT_EQ(context.mColourConstants.at("RED"), juce::Colour(0xFFFF0000));
    EXPECT_EQ(context.mConstants.at("WAVE_NAME"), "second Tarsel3 editor");
    // The second value is picked by the parameter's index and evaluated as an expression: 20*2
    // gives 40.
    EXPECT_EQ(context.mVariables.at("WAVE_VALUE"), 40.0);
    EXPECT_EQ(context.mConstants.at("KEPT"), "1");
    EXPECT_EQ(context.mConstants.at("LIST"), "Saw,Square,Sine");
    EXPECT_FALSE(context.mConstants.contains("DESIGN"));
    EXPECT_EQ(context.mVariables.at("__HOSTED__"), 0.0);

    // An unknown kind is logged and reported; the constants after it are still read.
    EXPECT_FALSE(Read(context, R"(<constants><number name="N" value="1"/><string name="AFTER" value="a"/></constants>)"));
    EXPECT_EQ(context.mConstants.at("AFTER"), "a");
}

TEST_F(ConstantsNodeTest, RefusedConstantsTable)
{
    // An empty name gets the same message as a leading digit, while a missing name attribute has
    // its own. Setting ignore-if-exists to "true" does not switch it on, unlike "1", so the second
    // K is still refused. In version 1 even A is refused, since PRODUCT_NAME contains it. The last
    // row gives two values where WAVE has three.
    const struct
    {
        int syntaxVersion;
        const char* constants;
        std::string error;
    } cases[] = {
        {2, R"(<string name="2X" value="1"/>)", "Constants can't begin with a '-' or a number: 2X"},
        {2, R"(<double name="-X" value="1"/>)", "Constants can't begin with a '-' or a number: -X"},
        {2, R"(<color name="" value="FF0000"/>)", "Constants can't begin with a '-' or a number: "},
        {2, R"(<string value="1"/>)", "Attribute (name) required not defined"},
        {2, R"(<string name="K" value="1"/><string name="K" value="2" ignore-if-exists="true"/>)",
         "String constant K already exists !"},
        {2, R"(<double name="D" value="1"/><double name="D" value="2"/>)", "Double constant Dalready exists !"},
        {2, R"(<color name="C" value="FF0000"/><color name="C" value="00FF00"/>)", "Color constant C already exists !"},
        {2, R"(<string name="BLOCK_IDX" value="1"/>)", "Constant BLOCK_IDX is reserved by ParamBlockSelector."},
        {1, R"(<string name="IDX" value="1"/>)",
         "Constant IDX conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {1, R"(<string name="NAME" value="1"/>)",
         "Conflict in constant names (one is a substring of the other): NAME vs PRODUCT_NAME "},
        {1, R"(<string name="A" value="1"/>)",
         "Conflict in constant names (one is a substring of the other): A vs PRODUCT_NAME "},
        {2, R"(<string name="W" param="WAVE"><v val="a"/><v val="b"/></string>)",
         "Number of values node of constant W doesn't match with nb of discrete values of param WAVE : 2 vs 3 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(c.syntaxVersion, std::string("<constants>") + c.constants + "</constants>"), c.error)
            << c.constants;

    // IDX and NAME were refused above for being part of a macro's name; version 2 has no such
    // conflict.
    SShared references(MakeSetup());
    references.SetSyntaxVersion(2);
    EXPECT_TRUE(Read(references, R"(<constants><string name="IDX" value="1"/><string name="NAME" value="n"/></constants>)"));
}

TEST_F(ConstantsNodeTest, ARebuildNeedsAFreshContext)
{
    const std::string constants = R"(<constants><string name="C" value="1"/></constants>)";
    SShared first(MakeSetup());
    first.SetSyntaxVersion(2);
    EXPECT_TRUE(Read(first, constants));
    // The stores are never emptied: reading the same description again into the same context fails.
    EXPECT_EQ(ErrorOf([&] { Read(first, constants); }), "String constant C already exists !");
    // Only the context is new, the files and parameters are shared, so duplicates are judged per
    // context.
    SShared second(MakeSetup());
    second.SetSyntaxVersion(2);
    EXPECT_TRUE(Read(second, constants));
}

TEST_F(ConstantsNodeTest, IncludedConstantsFilesCannotIncludeThemselves)
{
    files.Add("colours.xml", R"(<root><constants><string name="FROM_FILE" value="x"/></constants></root>)");
    // The two files name each other, so the cycle closes at the third include: loop.xml,
    // loop2.xml, then loop.xml again.
    files.Add("loop.xml", R"(<root><constants><xmlfile filename="loop2.xml"/></constants></root>)");
    files.Add("loop2.xml", R"(<root><constants><xmlfile filename="loop.xml"/></constants></root>)");
    SShared context(MakeSetup());
    context.SetSyntaxVersion(2);
    EXPECT_TRUE(Read(context, R"(<constants><xmlfile filename="colours.xml"/></constants>)"));
    EXPECT_EQ(context.mConstants.at("FROM_FILE"), "x");
    EXPECT_EQ(ErrorOf([&] { Read(context, R"(<constants><xmlfile filename="loop.xml"/></constants>)"); }),
              "Description file loop.xml includes itself");
    // The include stack has to unwind on the error path too, or a later read would take these
    // files for still open.
    EXPECT_TRUE(context.mIncludeStack.empty());
}

TEST_F(ConstantsNodeTest, SkinDefaultAndSizeBinding)
{
    {
        SShared context(MakeSetup());
        EXPECT_TRUE(Read(context, R"(<constants><string name="__SKIN__" value="dark"/></constants>)"));
        EXPECT_TRUE(context.mCurrentSkin.empty()) << "no skins: ignored";
    }
    // The described skin is a default: it is stored when nothing was stored, and "light" survives
    // a default of "dark". A name that is not among the skins is refused and leaves the store
    // untouched.
    const struct
    {
        std::string value;
        std::string storedBefore;
        std::string error;
        std::string storedAfter;
    } cases[] = {
        {"dark", "", "(no error)", "dark"},
        {"dark", "light", "(no error)", "light"},
        {"gone", "", "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (gone)", ""},
    };
    for (const auto& c : cases)
    {
        SShared context(MakeSetup());
        context.mSkins = {{"dark", "Dark", ""}, {"light", "Light", ""}};
        // Built here rather than through Read, so that the stored skin can be set beforehand and
        // looked at afterwards.
        Host host(context, files, parameters);
        host.storedSkin = c.storedBefore;
        const rapidxml::xml_node<>* constants =
            files.Parse("<constants><string name=\"__SKIN__\" value=\"" + c.value + "\"/></constants>");
        EXPECT_EQ(ErrorOf([&] { ReadConstantsNode(constants, true, context, host); }), c.error) << c.value;
        EXPECT_EQ(host.storedSkin, c.storedAfter) << c.value;
        // Holds for the refused row as well: mCurrentSkin already has the value when the error is
        // raised.
        EXPECT_EQ(context.mCurrentSkin, c.value);
    }

    SShared context(MakeSetup());
    // __SIZE__ is bound to a parameter instead of being stored as a constant: the context keeps
    // the id, 7, and the current value name, "Square" at index 1.
    EXPECT_TRUE(Read(context, R"(<constants><string name="__SIZE__" param="WAVE"/></constants>)"));
    EXPECT_EQ(context.mSizeParamId, 7u);
    EXPECT_EQ(context.mSizeMacroValue, "Square");
    EXPECT_FALSE(context.mConstants.contains("__SIZE__"));
}

} // namespace
