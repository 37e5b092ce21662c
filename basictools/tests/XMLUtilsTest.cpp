/*
 * Pins how attribute texts become strings and numbers. The tests go from the bottom up: the check
 * for a missing attribute, the two ways of putting constants into a text, the attribute search,
 * and then the readers that combine them. Those readers look at an element first, then at its
 * style, and fall back to a default or throw. The fixture parses one small document whose
 * attributes overlap on purpose, so precedence, duplicates and range errors can be told apart by
 * value. Error texts are compared in full, so a reworded message fails here.
 */
#include "XmlTestSupport.h"

#include "XMLIndexReaders.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include "stlutils/StringUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

using namespace XmlTestSupport;

namespace {

// Supplies the constants a string reader resolves against. Tests fill the public maps directly and
// flip mReferences to switch between replacing bare names and expanding "${...}" references; the
// getters hand out references to these members, so the context must outlive their use.
class Context : public XMLUtils::IConstantsContext
{
public:
    stlutils::StringConstants mStrings;
    ConstantsHashMap mNumbers;
    bool mReferences = false;

    const stlutils::StringConstants& GetStringConstants() const override { return mStrings; }
    const ConstantsHashMap& GetNumericConstants() const override { return mNumbers; }
    bool UsesConstantReferences() const override { return mReferences; }
};

// An element and its style, parsed from one text.
class XMLUtilsTest : public ::testing::Test
{
protected:
    // The overlaps carry the tests: "w" and "title" stand on both elements, "h" and "color" on the
    // style alone, and "label" twice on the knob. Adding an attribute to the knob changes the
    // count of 8 expected by the search test.
    std::unique_ptr<XmlTextDocument> mDocument =
        ParseXmlText("<r><knob title=\"K\" w=\"PW / 2\" label=\"NAME\" path=\"${DIR}/${FILE}\" neg=\"-1.5\""
                     " big=\"2147483648\" bad=\"1 +\" label=\"second\"/>"
                     "<style h=\"12\" w=\"99\" color=\"COLOR\" title=\"style\"/></r>",
                     false);
    // Both pointers lead into the tree owned by mDocument, so they must be declared after it and
    // are valid only while it lives.
    const rapidxml::xml_node<>* mElement = mDocument->GetRoot()->first_node("knob");
    const rapidxml::xml_node<>* mStyle = mDocument->GetRoot()->first_node("style");
    // An odd value makes "PW / 2" come out as 20.5, which lets the tests tell an integer read (20)
    // from a floating one (20.5).
    ConstantsHashMap mVariables{{"PW", 41.0}};
};

} // namespace

TEST(CheckRequiredAttributeTest, MessageAndCallerPosition)
{
    // A default-constructed attribute is enough, because the check looks at whether the pointer is
    // null and not at a name or value.
    rapidxml::xml_attribute<> attribute;
    EXPECT_NO_THROW(XMLUtils::CheckRequiredAttribute(&attribute, "x.cpp", 1, "name"));
    try
    {
        // With an empty last argument the message has no prefix; the "if" passed further down
        // becomes "if: " in front of it. The file and line given by the caller end up in
        // parentheses at the end of what().
        XMLUtils::CheckRequiredAttribute(nullptr, "NColour", 227, "color", "");
        FAIL();
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_STREQ(e.what(), "Attribute (color) required not defined(NColour:227)");
    }
    EXPECT_EQ(ThrownMessage([] { XMLUtils::CheckRequiredAttribute(nullptr, "f", 1, "cond", "if"); }),
              "if: Attribute (cond) required not defined");
}

TEST(ResolveStringConstantsTest, WholeNamesThenReplacementsThenWholeNameAgain)
{
    const stlutils::StringConstants constants = {
        {"A", "AA"}, {"B", "x"}, {"COL", "red"}, {"KEY", "COL"}, {"PRE", "K"}, {"SUF", "EY"}, {"W", "1"}};
    struct Case
    {
        const char* text;
        const char* result;
    };
    // "PRESUF" traced: PRE turns it into "KSUF", then SUF into "KEY". KEY's own turn came before
    // PRE's, so only the final lookup of the whole text turns it into "COL". That result is not
    // looked up again, or it would end as "red".
    const Case cases[] = {
        {"KEY", "COL"},       // a whole name gives its value, without further lookup
        {"A-A", "AA-AA"},     // inserted values are not searched again
        {"PRESUF", "COL"},    // replaced to "KEY", which is itself a name
        {"W+B", "1+x"},
        {"nothing", "nothing"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLUtils::ResolveStringConstants(c.text, constants), c.result) << c.text;
}

// The resolution as the description language defines it: every constant in name order, each
// replacing its name wherever it occurs in the text as the earlier ones left it.
std::string ResolveOneByOne(std::string_view text, const stlutils::StringConstants& constants)
{
    // A text that is a constant's name as a whole returns at once, so shorter names inside it are
    // not replaced.
    if (const auto whole = constants.find(text); whole != constants.end())
        return whole->second;
    std::string result(text);
    bool replaced = false;
    // The |= evaluates its right side even when replaced is already true, so no constant is
    // skipped; a short-circuiting || would stop after the first hit.
    for (const auto& [name, value] : constants)
        replaced |= stlutils::ReplaceAll(result, name, value);
    // Without a replacement the result equals the text, and that lookup has already failed above.
    if (replaced)
        if (const auto whole = constants.find(result); whole != constants.end())
            return whole->second;
    return result;
}

TEST(ResolveStringConstantsTest, SameResultAsApplyingEveryConstantInNameOrder)
{
    // Short names over a small alphabet, values made of names and their pieces: names inside
    // values, names across the join of a value and the text, names that contain others.
    std::mt19937 random(12345);
    const std::string alphabet = "ABC+";
    // Gives 1 to maxLength letters and never an empty word, so no constant has an empty name.
    // Drawing straight from the fixed-seed generator, without a library distribution, keeps the
    // sequence the same from one run to the next.
    const auto word = [&](std::size_t maxLength) {
        std::string text;
        for (std::size_t i = 0, n = 1 + random() % maxLength; i < n; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 2000; ++round)
    {
        stlutils::StringConstants constants;
        // Draws up to six constants; a name drawn twice overwrites its earlier value, so the map
        // may hold fewer.
        for (int i = 0, n = 1 + static_cast<int>(random() % 6); i < n; ++i)
            constants[word(3)] = word(4);
        const std::string text = word(10);
        // ASSERT ends the loop at the first difference, and the round and text printed with it are
        // enough to find the case again.
        ASSERT_EQ(XMLUtils::ResolveStringConstants(text, constants), ResolveOneByOne(text, constants))
            << "round " << round << " text " << text;
    }
}

TEST(ExpandConstantsTest, ReferencesAreResolvedInnermostFirst)
{
    const stlutils::StringConstants constants = {{"DIR", "skins"}, {"FILE", "knob.png"}, {"I", "2"},
                                                 {"ITEM2", "second"}, {"LOOP", "${DIR}"}, {"", "empty"}};
    struct Case
    {
        const char* text;
        const char* result;
    };
    // "${ITEM${I}}" first becomes "${ITEM2}" and then "second". In "$${I}}" the first "$" and the
    // last "}" belong to no reference and stay as text. "${}" asks for the empty name, which is
    // found only because the map above defines it.
    const Case cases[] = {
        {"${DIR}/${FILE}", "skins/knob.png"},
        {"${ITEM${I}}", "second"},
        {"${LOOP}", "${DIR}"}, // an inserted value is not scanned again
        {"plain } text $ {", "plain } text $ {"},
        {"$${I}}", "$2}"},
        {"${}", "empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stlutils::ExpandConstants(c.text, constants), c.result) << c.text;

    EXPECT_EQ(ThrownMessage([&] { stlutils::ExpandConstants("a ${NOPE} b", constants); }),
              "In string \"a ${NOPE} b\", constant not found: NOPE");
    // The inner reference is already replaced when the lookup fails, so the message names
    // "ITEMskins" while still quoting the text as it was given.
    EXPECT_EQ(ThrownMessage([&] { stlutils::ExpandConstants("${ITEM${DIR}}", constants); }),
              "In string \"${ITEM${DIR}}\", constant not found: ITEMskins");
    EXPECT_EQ(ThrownMessage([&] { stlutils::ExpandConstants("${DIR", constants); }),
              "Brackets mismatch in string: ${DIR");
    // The single "}" closes the inner reference and leaves the outer one open.
    EXPECT_EQ(ThrownMessage([&] { stlutils::ExpandConstants("${ITEM${I}", constants); }),
              "Brackets mismatch in string: ${ITEM${I}");
    // Deep nesting is refused, not recursed into.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "${";
    // Only the first 29 characters, the length of the expected prefix, are compared, since the
    // message goes on after them.
    EXPECT_EQ(ThrownMessage([&] { stlutils::ExpandConstants(deep, constants); }).substr(0, 29),
              "Brackets mismatch in string: ");
}

TEST_F(XMLUtilsTest, FindAttributeByNameOrAnyAndIterates)
{
    XMLUtils::FoundAttribute label = XMLUtils::FindAttribute(mElement, "label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label.name, "label");
    EXPECT_STREQ(label.attribute->value(), "NAME");
    // Next keeps the name of the first search: it passes over other attributes and finds the
    // second "label", then nothing.
    XMLUtils::FoundAttribute second = label.Next();
    ASSERT_TRUE(second);
    EXPECT_STREQ(second.attribute->value(), "second");
    EXPECT_FALSE(second.Next());

    int count = 0;
    // Without a name the search accepts each attribute in turn, so both "label" entries count.
    for (XMLUtils::FoundAttribute any = XMLUtils::FindAttribute(mElement); any; any = any.Next())
        ++count;
    EXPECT_EQ(count, 8);
    // A name must match in full, so "lab" does not find "label". A null element gives an empty
    // result, which spares callers a check of their own.
    EXPECT_FALSE(XMLUtils::FindAttribute(mElement, "lab"));
    EXPECT_FALSE(XMLUtils::FindAttribute(nullptr, "label"));
}

TEST_F(XMLUtilsTest, GetStringAttributeResolvesByTheContextsScheme)
{
    Context context;
    context.mStrings = {{"NAME", "Cutoff"}, {"COLOR", "red"}, {"DIR", "skins"}, {"FILE", "a.png"}};

    EXPECT_EQ(XMLUtils::GetStringAttribute(context, "label", mElement, mStyle, "d"), "Cutoff");
    EXPECT_EQ(XMLUtils::GetStringAttribute(context, "color", mElement, mStyle, "d"), "red");
    EXPECT_EQ(XMLUtils::GetStringAttribute(context, "title", mElement, mStyle, "d"), "K"); // element wins
    // Without references the names are replaced where they stand, and the "${" and "}" around them
    // remain as plain text.
    EXPECT_EQ(XMLUtils::GetStringAttribute(context, "path", mElement, nullptr, "d"), "${skins}/${a.png}");
    // The default is returned as given: "NAME" is a constant here and would otherwise come back as
    // "Cutoff".
    EXPECT_EQ(XMLUtils::GetStringAttribute(context, "none", mElement, mStyle, "NAME"), "NAME");

    context.mReferences = true;
    EXPECT_EQ(XMLUtils::GetStringAttribute(context, "path", mElement, mStyle, "d"), "skins/a.png");
    // With references on, a bare name is ordinary text, so the same attribute that gave "Cutoff"
    // above now gives "NAME".
    EXPECT_EQ(XMLUtils::GetStringAttribute(context, "label", mElement, mStyle, "d"), "NAME");
    // Both elements may be null. The default is not expanded either, as "${X}" names no constant
    // and would throw.
    EXPECT_EQ(XMLUtils::GetStringAttribute(context, "none", nullptr, nullptr, "${X}"), "${X}");
}

TEST_F(XMLUtilsTest, NumericAttributesAreExpressionsWithDefaultAndMaximum)
{
    using XMLUtils::GetAttributeValue;
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr unsigned unsignedMax = std::numeric_limits<unsigned>::max();
    constexpr float floatMax = std::numeric_limits<float>::max();

    // The element's 20.5 is cut to 20 and wins over the style's 99. Cutting goes toward zero, so
    // -1.5 below gives -1, not -2.
    EXPECT_EQ(GetAttributeValue<int>("w", mElement, mStyle, mVariables, 7, intMax), 20);
    EXPECT_EQ(GetAttributeValue<int>("neg", mElement, mStyle, mVariables, 7, intMax), -1);
    EXPECT_EQ(GetAttributeValue<int>("h", mElement, mStyle, mVariables, 7, intMax), 12);
    EXPECT_EQ(GetAttributeValue<int>("none", mElement, mStyle, mVariables, 500, 3), 500); // default unchecked
    // The limit is compared after the cut: 20.5 becomes 20 and passes a maximum of 20, while the
    // double read further down keeps 20.5 and is refused.
    EXPECT_EQ(GetAttributeValue<int>("w", mElement, mStyle, mVariables, 7, 20), 20);      // equal passes
    EXPECT_EQ(GetAttributeValue<unsigned>("w", mElement, nullptr, mVariables, 7u, unsignedMax), 20u);
    // 2147483648 is one more than an int can hold but fits an unsigned, so the same attribute
    // passes here and is refused for int below.
    EXPECT_EQ(GetAttributeValue<unsigned>("big", mElement, nullptr, mVariables, 7u, unsignedMax), 2147483648u);
    EXPECT_FLOAT_EQ(GetAttributeValue<float>("w", mElement, mStyle, mVariables, 0.f, floatMax), 20.5f);
    EXPECT_DOUBLE_EQ(GetAttributeValue<double>("neg", mElement, mStyle, mVariables, 0.0, 1.0), -1.5);

    EXPECT_EQ(ThrownMessage([&] { GetAttributeValue<int>("w", mElement, mStyle, mVariables, 7, 19); }),
              "attribute w too big: 20 (max 19)");
    EXPECT_EQ(ThrownMessage([&] { GetAttributeValue<int>("big", mElement, mStyle, mVariables, 7, intMax); }),
              "attribute big too big: 2147483648 (max 2147483647)");
    EXPECT_EQ(ThrownMessage([&] { GetAttributeValue<double>("w", mElement, mStyle, mVariables, 0.0, 20.0); }),
              "attribute w too big: 20.500000 (max 20.000000)");
    // A negative value is refused for unsigned and does not wrap, unlike the std::size_t reads in
    // the index test.
    EXPECT_EQ(ThrownMessage([&] { GetAttributeValue<unsigned>("neg", mElement, mStyle, mVariables, 0u, 9u); }),
              "attribute neg too small: -1 (min 0)");
    // The expression ends after its operator; an attribute that is present but malformed throws
    // and does not fall back to the default.
    EXPECT_THROW(GetAttributeValue<int>("bad", mElement, mStyle, mVariables, 0, intMax), Norvane::CException);
}

TEST_F(XMLUtilsTest, RequiredNumericAttributesNameTheirContext)
{
    using XMLUtils::GetRequiredAttributeValue;
    // "h" exists only on the style, which is enough to satisfy a required attribute.
    EXPECT_FLOAT_EQ(GetRequiredAttributeValue<float>("h", mElement, mStyle, mVariables, 100.f, "knob"), 12.f);
    EXPECT_EQ(ThrownMessage([&] { GetRequiredAttributeValue<int>("x", mElement, mStyle, mVariables, 9, "knob"); }),
              "knob: Attribute (x) required not defined");
    EXPECT_EQ(ThrownMessage([&] { GetRequiredAttributeValue<unsigned>("x", mElement, mStyle, mVariables, 9u, ""); }),
              "Attribute (x) required not defined");
    EXPECT_EQ(
        ThrownMessage([&] { GetRequiredAttributeValue<double>("h", mElement, mStyle, mVariables, 10.0, "knob"); }),
        "knob: attribute h too big: 12.000000 (max 10.000000)");
}

// Indices: negative values wrap to 64 bits ("none" is -1); numbers no integer of the reader can
// hold are refused instead of converted.
TEST_F(XMLUtilsTest, IndexAndIntegerReadersRefuseWhatTheTypeCannotHold)
{
    using XMLUtils::GetAttributeValue;
    using XMLUtils::GetRequiredAttributeValue;
    // The largest std::size_t is also what -1 wraps to, so an "off" of -1 reads as this value.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    // "huge" multiplies seven factors of 1024, which is 2 to the 70th and beyond any 64-bit
    // integer; "tiny" is its negative. "low" fits 64 bits but not an int.
    const std::unique_ptr<XmlTextDocument> document = ParseXmlText(
        "<b three=\"3\" frac=\"2.9\" off=\"-1\" sum=\"PW + 1\" low=\"-3000000000\""
        " huge=\"1024*1024*1024*1024*1024*1024*1024\" tiny=\"-1024*1024*1024*1024*1024*1024*1024\"/>",
        false);
    const rapidxml::xml_node<>* b = document->GetRoot();

    EXPECT_EQ(GetAttributeValue<std::size_t>("three", b, nullptr, mVariables, 0, none), 3u);
    EXPECT_EQ(GetAttributeValue<std::size_t>("frac", b, nullptr, mVariables, 0, none), 2u);
    EXPECT_EQ(GetAttributeValue<std::size_t>("off", b, nullptr, mVariables, 0, none), none);
    // The default passes although it is far above the maximum of 5; only a value read from the
    // document is checked.
    EXPECT_EQ(GetAttributeValue<std::size_t>("absent", b, nullptr, mVariables, none, 5), none);
    EXPECT_EQ(GetRequiredAttributeValue<std::size_t>("sum", b, nullptr, mVariables, none, ""),
              static_cast<std::size_t>(mVariables.at("PW")) + 1);

    struct Case
    {
        std::function<void()> read;
        std::string message;
    };
    // The calls use different value types, so each is wrapped in a function to share one table.
    // For std::size_t the lower bound is that of a signed 64-bit number, not 0, because negative
    // indices are allowed to wrap.
    const Case cases[] = {
        {[&] { GetAttributeValue<std::size_t>("three", b, nullptr, mVariables, 0, 2); },
         "attribute three too big: 3 (max 2)"},
        {[&] { GetAttributeValue<std::size_t>("huge", b, nullptr, mVariables, 0, none); },
         "attribute huge too big: 1180591620717411303424 (max 18446744073709551615)"},
        {[&] { GetAttributeValue<std::size_t>("tiny", b, nullptr, mVariables, 0, none); },
         "attribute tiny too small: -1180591620717411303424 (min -9223372036854775808)"},
        {[&] { GetRequiredAttributeValue<int>("huge", b, nullptr, mVariables, 2147483647, "default"); },
         "default: attribute huge too big: 1180591620717411303424 (max 2147483647)"},
        {[&] { GetRequiredAttributeValue<int>("low", b, nullptr, mVariables, 2147483647, ""); },
         "attribute low too small: -3000000000 (min -2147483648)"},
        {[&] { GetRequiredAttributeValue<std::size_t>("absent", b, nullptr, mVariables, none, "tab"); },
         "tab: Attribute (absent) required not defined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThrownMessage(c.read), c.message);
}
