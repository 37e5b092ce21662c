// The NKS parameter metadata: its checks, its MessagePack blob read back by an independent
// unpacker, and the rules that give parameters their display attributes.

#include "NKS/NKSAttributeRules.h"
#include "NKS/NKSDescriptionMenu.h"
#include "NKS/NKSMetadata.h"
#include "Params/ParameterDescriptor.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The switch has to stand before the include: the msgpack headers read it while they are parsed,
// and without it they pull in Boost.
#define MSGPACK_NO_BOOST 1
#include <msgpack.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Norvane::WrapperLib::nks {
namespace {

// The baseline that passes each check. Other tests edit a copy in one place and expect one rule to
// answer, so they lean on details here: id 12 has type 2, id 3 has three display values, and group
// 1 is "Filter" with the section "Env". Changing one means revisiting the cases and their
// messages.
NKSMetadata ValidMetadata()
{
    NKSMetadata m;
    // The fields stand in the order type, style, value count, display values. Ids go in as 7, 3,
    // 12 so that the ascending order checked in the blob is not simply the order of insertion.
    m.attributes[7] = NKSParameterAttributes{1, 0, 0, {}};
    m.attributes[3] = NKSParameterAttributes{3, 6, 3, {"sine", "saw", "Rand"}};
    m.attributes[12] = NKSParameterAttributes{2, 0, 2, {"Off", "On"}};
    // The unused id -1 sits beside a usable one on purpose: a section passes while at least one of
    // its ids is valid, and the blob must carry the -1 through.
    m.performanceMode = {NKSSection{"Main", {NKSParameter{7, "Cutoff"}, NKSParameter{-1, "Unused"}}}};
    m.groups = {NKSGroup{"Master", {NKSSection{"Main", {NKSParameter{3, "Wave"}}}}},
                NKSGroup{"Filter", {NKSSection{"Env", {NKSParameter{7, "Cutoff"}, NKSParameter{12, "Sync"}}}}}};
    return m;
}

// The blob as a tree of plain values, read by the library's own unpacker.
msgpack::object_handle Unpack(const std::vector<std::uint8_t>& blob)
{
    // The handle owns the memory of the unpacked tree, so each object reference taken from it is
    // good only while the handle lives.
    return msgpack::unpack(reinterpret_cast<const char*>(blob.data()), blob.size());
}

// Returns a reference into the tree, not a copy. A missing key is recorded as a failure without
// ending the test, and the nil object handed back then makes a conversion such as
// as<std::string>() throw.
const msgpack::object& At(const msgpack::object& map, const std::string& key)
{
    EXPECT_EQ(map.type, msgpack::type::MAP);
    // The key's type is tested before its conversion, because as<std::string>() throws on a key
    // that is not a string. The first match wins; order and duplicates are left to Keys.
    for (std::uint32_t i = 0; i < map.via.map.size; ++i)
        if (map.via.map.ptr[i].key.type == msgpack::type::STR && map.via.map.ptr[i].key.as<std::string>() == key)
            return map.via.map.ptr[i].val;
    ADD_FAILURE() << "no key " << key;
    // Static, so the returned reference outlives the call.
    static const msgpack::object none;
    return none;
}

// Keeps the keys in the order they were packed, so comparing with a list checks names, order and
// the absence of extra or repeated keys in one step.
std::vector<std::string> Keys(const msgpack::object& map)
{
    std::vector<std::string> keys;
    for (std::uint32_t i = 0; i < map.via.map.size; ++i)
        keys.push_back(map.via.map.ptr[i].key.as<std::string>());
    return keys;
}

// Rebuilds the program's own section type from the packed array, so the performance page and each
// group's sections can be compared with the source by plain equality.
std::vector<NKSSection> ReadSections(const msgpack::object& array)
{
    std::vector<NKSSection> sections;
    for (const msgpack::object& s : array.as<std::vector<msgpack::object>>())
    {
        EXPECT_EQ(Keys(s), (std::vector<std::string>{"name", "parameters"}));
        NKSSection section{At(s, "name").as<std::string>(), {}};
        for (const msgpack::object& p : At(s, "parameters").as<std::vector<msgpack::object>>())
        {
            EXPECT_EQ(Keys(p), (std::vector<std::string>{"id", "name"}));
            // Reading through the unsigned type also pins the encoding: an id packed as a negative
            // integer would make as<std::uint32_t>() throw instead of giving 4294967295.
            section.parameters.push_back(
                NKSParameter{static_cast<std::int32_t>(At(p, "id").as<std::uint32_t>()), At(p, "name").as<std::string>()});
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

TEST(NKSMetadata, TheBlobReadsBackAsTheMetadataItWasWrittenFrom)
{
    const NKSMetadata metadata = ValidMetadata();
    std::vector<std::uint8_t> blob;
    ASSERT_TRUE(metadata::Write(metadata, blob).IsValid());

    // A map of three, "version" as a short string, then the integer 1.
    const std::vector<std::uint8_t> head = {0x83, 0xA7, 'v', 'e', 'r', 's', 'i', 'o', 'n', 0x01};
    // Fatal on purpose, since the range taken next would run past the end of a shorter blob.
    ASSERT_GE(blob.size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(blob.begin(), blob.begin() + std::ptrdiff_t(head.size())), head);

    // Kept in a named variable because root and everything found below it point into its memory.
    const msgpack::object_handle handle = Unpack(blob);
    const msgpack::object& root = handle.get();
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"version", "parameter_descriptive_info", "parameter_navigation"}));
    EXPECT_EQ(At(root, "version").as<int>(), 1);

    const msgpack::object& info = At(root, "parameter_descriptive_info");
    ASSERT_EQ(info.type, msgpack::type::MAP);
    std::map<std::int32_t, NKSParameterAttributes> attributes;
    // Collected apart from the map, which sorts by id itself and would hide a wrong order in the
    // blob.
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < info.via.map.size; ++i)
    {
        const msgpack::object& value = info.via.map.ptr[i].val;
        EXPECT_EQ(Keys(value), (std::vector<std::string>{"type", "style", "value_count", "display_values"}));
        const auto id = info.via.map.ptr[i].key.as<std::uint32_t>();
        order.push_back(id);
        attributes[static_cast<std::int32_t>(id)] =
            NKSParameterAttributes{At(value, "type").as<std::uint8_t>(), At(value, "style").as<std::uint8_t>(),
                                   At(value, "value_count").as<std::uint32_t>(),
                                   At(value, "display_values").as<std::vector<std::string>>()};
    }
    // Ascending ids: the same metadata always gives the same bytes.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 7, 12}));
    ASSERT_EQ(attributes.size(), metadata.attributes.size());
    EXPECT_TRUE(attributes == metadata.attributes);

    const msgpack::object& navigation = At(root, "parameter_navigation");
    EXPECT_EQ(Keys(navigation), (std::vector<std::string>{"performance_mode", "groups"}));
    // The id -1 travels as the unsigned 32-bit 4294967295 and reads back as -1.
    EXPECT_EQ(ReadSections(At(navigation, "performance_mode")), metadata.performanceMode);
    const std::vector<msgpack::object> groups = At(navigation, "groups").as<std::vector<msgpack::object>>();
    // The loop indexes the source's groups with the unpacked count, so the sizes must agree first.
    ASSERT_EQ(groups.size(), metadata.groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        EXPECT_EQ(Keys(groups[g]), (std::vector<std::string>{"name", "sections"}));
        EXPECT_EQ(At(groups[g], "name").as<std::string>(), metadata.groups[g].name);
        EXPECT_EQ(ReadSections(At(groups[g], "sections")), metadata.groups[g].sections);
    }

    // Without attributed parameters the descriptive information is the empty map, one byte.
    NKSMetadata bare = metadata;
    bare.attributes.clear();
    // The blob still holds the first result here. Had Write appended, the search would stop at the
    // first key, whose map has three entries, and the byte checked below would not be that of an
    // empty map.
    ASSERT_TRUE(metadata::Write(bare, blob).IsValid());
    const std::string key = "parameter_descriptive_info";
    const auto at = std::search(blob.begin(), blob.end(), key.begin(), key.end());
    ASSERT_NE(at, blob.end());
    // MessagePack strings carry no terminator, so the byte straight after the key's text is the
    // header of its value; 0x80 is a map with zero entries.
    EXPECT_EQ(*(at + std::ptrdiff_t(key.size())), 0x80);
}

TEST(NKSMetadata, MalformedMetadataIsRefusedWithTheFirstBrokenRuleAndNothingIsWritten)
{
    struct Case
    {
        const char* what;
        std::function<void(NKSMetadata&)> breakIt;
        std::int32_t code;
        std::string message; // empty: only the code is checked
    };
    // Cases that need a new entry use id 40, which the baseline lacks, so its own entries stay
    // valid. A count of 0 beside one display value is expected as code 5, too few values, and not
    // as the mismatch 4.
    const std::vector<Case> cases = {
        {"icon style on an on/off type", [](NKSMetadata& m) { m.attributes[12].style = 6; }, 2,
         "Parameter Descriptive Information: Attributes for parameter id '12' define an incompatible style '6' for the "
         "given parameter type '2'"},
        {"a type without other styles", [](NKSMetadata& m) { m.attributes[40] = {4, 5, 3, {"a", "b", "c"}}; }, 2, {}},
        {"discrete without any count", [](NKSMetadata& m) { m.attributes[40] = {4, 0, 0, {}}; }, 3,
         "Parameter Descriptive Information: Attributes for parameter id '40' define it as a discrete parameter type, "
         "but 'display values' is empty and 'value count' is set to `0`"},
        {"count and values disagree", [](NKSMetadata& m) { m.attributes[3].valueCount = 4; }, 4,
         "Parameter Descriptive Information: Attributes for parameter id '3' define a 'value count' '4' that does not "
         "match the defined 'display values' size '3'"},
        {"two values make a toggle, not a selector", [](NKSMetadata& m) { m.attributes[40] = {4, 0, 2, {}}; }, 5, {}},
        {"one display value", [](NKSMetadata& m) { m.attributes[40] = {3, 0, 0, {"x"}}; }, 5, {}},
        {"more values than a host shows",
         [](NKSMetadata& m) { m.attributes[40] = {3, 6, 200, std::vector<std::string>(200, "sine")}; }, 6, {}},
        {"icons without display values", [](NKSMetadata& m) { m.attributes[40] = {3, 7, 5, {}}; }, 7,
         "Parameter Descriptive Information: Attribute for parameter id '40' defines style '7' but no display values"},
        {"no performance section", [](NKSMetadata& m) { m.performanceMode.clear(); }, 9,
         "Parameter navigation: The Performance Mode is undefined"},
        {"a group without a name", [](NKSMetadata& m) { m.groups[1].name.clear(); }, 10,
         "Parameter navigation: Undefined name for group at index '1' (0-based)"},
        {"a performance section without a name", [](NKSMetadata& m) { m.performanceMode[0].name.clear(); }, 11,
         "Parameter navigation: Undefined name for section at index '0' (0-based) in Performance Mode"},
        {"a group's section without a name", [](NKSMetadata& m) { m.groups[1].sections[0].name.clear(); }, 11,
         "Parameter navigation: Undefined name for section at index '0' (0-based) of group 'Filter'"},
        {"a performance section of unused ids only",
         [](NKSMetadata& m) { m.performanceMode[0].parameters = {NKSParameter{-1, "x"}}; }, 12,
         "Parameter navigation: Section 'Main' in Performance Mode does not define any parameter with a valid id"},
        {"an empty section in a group", [](NKSMetadata& m) { m.groups[1].sections[0].parameters.clear(); }, 12,
         "Parameter navigation: Section 'Env' in group 'Filter' does not define any parameter with a valid id"},
        {"the style rule is checked for every entry before the count rules",
         [](NKSMetadata& m) {
             // Id 1 comes first and alone would give code 3, while id 90 breaks the style rule,
             // code 2. Expecting 2 proves a full pass over the styles before the counts; a single
             // pass in id order would answer 3.
             m.attributes[1] = {4, 0, 0, {}};
             m.attributes[90] = {0, 3, 0, {}};
         },
         2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh baseline for each case, so no edit leaks into the next.
        NKSMetadata metadata = ValidMetadata();
        c.breakIt(metadata);
        const NKSValidationResult result = metadata::Validate(metadata);
        EXPECT_EQ(result.code, c.code);
        if (!c.message.empty())
        {
            EXPECT_EQ(result.message, c.message);
        }
        // Filled beforehand so that a refused Write is caught even if it merely clears the buffer.
        std::vector<std::uint8_t> out = {1, 2, 3};
        EXPECT_EQ(metadata::Write(metadata, out).code, c.code);
        EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
    }
    // Shows that the codes above come from the edits and not from the baseline.
    EXPECT_EQ(metadata::Validate(ValidMetadata()).code, 0);
    EXPECT_EQ(metadata::Validate(ValidMetadata()).message, "");
}

TEST(NKSMetadata, ThePackerRefusesTypesOutsideTheLayout)
{
    // Styles 0 and 2 pass the checks with any type; the layout has no room for a type above 4.
    for (const std::uint8_t type : {std::uint8_t(5), std::uint8_t(200)})
    {
        NKSMetadata metadata = ValidMetadata();
        metadata.attributes[50] = NKSParameterAttributes{type, 2, 0, {}};
        // Must hold first, so that the exception below is known to come from packing and not from
        // a failed check.
        ASSERT_TRUE(metadata::Validate(metadata).IsValid());
        std::vector<std::uint8_t> out;
        // A type the packer cannot lay out is reported by an exception, not by a result code, so a
        // caller that looks only at the returned code does not cover it. The output stays empty
        // even then.
        EXPECT_THROW(metadata::Write(metadata, out), std::runtime_error);
        EXPECT_TRUE(out.empty());
    }
}

// The item list decides whether the parameter is discrete: a null list describes a continuous one.
// The range feeds the bipolar rule, the two names the others.
ParameterDescriptor Describe(const std::string& name, const std::string& displayName, float low, float high,
                             const SItemList* items)
{
    ParameterDescriptor d;
    d.name = name;
    d.display_name = displayName;
    d.mMapping.SetRange(low, high);
    d.mDiscrete = items != nullptr;
    d.mItemList = items;
    return d;
}

TEST(NKSAttributeRules, EachParameterGetsTheAttributesOfTheFirstRuleThatFits)
{
    const SItemList waves{{"Sine", "Saw Up", "Saw Down", "Square", "Random", "S&H"}, {}, true};
    // One switch word among the items is enough to rule the whole list out as a waveform selector.
    const SItemList wavesWithOff{{"Off", "Sine", "Square"}, {}, true};
    const SItemList twoWaves{{"Sine", "Square"}, {}, true};
    // Covers loose spellings: "snh" and "s & h" both become "S&H", "Tri" becomes "triangle", and
    // "Pulse", which matches no known shape, becomes "default" instead of spoiling the list.
    const SItemList otherShapes{{"Tri", "snh", "Pulse", "s & h"}, {}, true};
    std::vector<std::string> many(200, "Sine");
    const SItemList manyWaves{many, {}, true};
    struct Case
    {
        const char* what;
        ParameterDescriptor descriptor;
        std::optional<NKSParameterAttributes> expected;
    };
    // The symmetric range wins over both names: -50 to 50 gives type 1 although they mention a
    // wave and On/Off, while -50 to 40 gives nothing. The switch is recognised by its display
    // name, the waveform by the descriptor's name, so LFO1_MODE shown as "LFO Wave" gets no
    // attributes.
    const std::vector<Case> cases = {
        {"bipolar range, whatever the name", Describe("LFO1_Wave", "Pan On/Off", -50, 50, nullptr),
         NKSParameterAttributes{1, 0, 0, {}}},
        {"asymmetric range", Describe("X", "X", -50, 40, nullptr), std::nullopt},
        {"on/off switch", Describe("SYNC", "Sync On/Off", 0, 1, nullptr), NKSParameterAttributes{2, 0, 2, {"Off", "On"}}},
        {"waveform selector", Describe("LFO1_Wave", "LFO 1 Waveform", 0, 1, &waves),
         NKSParameterAttributes{3, 6, 6, {"sine", "saw", "saw2", "square", "Rand", "S&H"}}},
        {"shape by the description's name", Describe("OSC_SHAPE", "Osc", 0, 1, &otherShapes),
         NKSParameterAttributes{3, 6, 4, {"triangle", "S&H", "default", "S&H"}}},
        {"an item that is a switch", Describe("LFO1_Wave", "LFO", 0, 1, &wavesWithOff), std::nullopt},
        {"too few items", Describe("LFO1_Wave", "LFO", 0, 1, &twoWaves), std::nullopt},
        {"items, but not a waveform", Describe("LFO1_MODE", "LFO Wave", 0, 1, &waves), std::nullopt},
        {"two hundred items", Describe("WAVE", "W", 0, 1, &manyWaves),
         NKSParameterAttributes{3, 6, 200, std::vector<std::string>(200, "sine")}},
        {"an ordinary knob", Describe("CUTOFF", "Cutoff", 0, 1, nullptr), std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::optional<NKSParameterAttributes> got = AttributesFor(c.descriptor);
        // Fatal, because the comparison below dereferences both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got)
        {
            // The casts print the small integers as numbers; streamed as they are, they would
            // appear as characters.
            EXPECT_TRUE(*got == *c.expected) << int(got->type) << " " << int(got->style) << " " << got->valueCount;
        }
    }

    // Two hundred values make metadata no host accepts: it is not written.
    NKSMetadata metadata = ValidMetadata();
    // The rules put no upper limit on the number of items; that limit belongs to the metadata
    // checks, which answer with code 6.
    metadata.attributes[60] = *AttributesFor(Describe("WAVE", "W", 0, 1, &manyWaves));
    std::vector<std::uint8_t> out;
    EXPECT_EQ(metadata::Write(metadata, out).code, 6);
    EXPECT_TRUE(out.empty());
}

TEST(NKSAttributeRules, OnOffIsCutFromNamesThatSayMoreThanThat)
{
    // The cut ignores case, takes the blanks before the words and drops what follows, so "Sync
    // on/off x" becomes "Sync". A name with nothing but blanks in front is returned unchanged, as
    // cutting it would leave no name.
    const std::pair<const char*, const char*> cases[] = {
        {"Filter On/Off", "Filter"}, {"On/Off", "On/Off"}, {"  On/Off", "  On/Off"}, {"Sync on/off x", "Sync"},
        {"Cutoff", "Cutoff"}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(StripOnOff(name), expected) << name;
}

// The description's menu, as "<text>(<id>)" for items and "<text>[...]" for sub-menus.
std::string MenuOutline(const juce::PopupMenu& menu)
{
    // Each level of recursion builds its own string, so the first entry of a sub-menu gets no
    // leading space.
    std::string text;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        text += text.empty() || text.back() == '[' ? "" : " ";
        text += item.text.toStdString();
        // The id of a sub-menu entry is not printed, so the outline checks ids only on the entries
        // a user can choose.
        text += item.subMenu != nullptr ? "[" + MenuOutline(*item.subMenu) + "]" : "(" + std::to_string(item.itemID) + ")";
    }
    return text;
}

// The performance controls first; a section of several parameters is a sub-menu of its group, a
// section of one puts its parameter into the group; ids count from 1 across every menu.
TEST(NKSDescriptionMenu, ListsThePerformanceControlsThenEachGroupBySection)
{
    // Parameter ids 10 and 11 differ from the menu ids expected below: "Cutoff" is entry 1, and
    // "Pitch", parameter 1, is entry 3.
    const std::vector<NKSParameter> performance = {{10, "Cutoff"}, {11, "Resonance"}};
    const std::vector<NKSGroup> groups = {
        {"Oscillators", {{"Osc 1", {{1, "Pitch"}, {2, "Shape"}}}, {"Noise", {{3, "Level"}}}}},
        {"Empty", {}},
    };
    // "Noise" holds one parameter, so its name vanishes and "Level" stands directly in the group,
    // still taking the next id, 5. A group without sections keeps its empty sub-menu.
    EXPECT_EQ(MenuOutline(MakeNksDescriptionMenu(performance, groups)),
              "Performance[Cutoff(1) Resonance(2)] Oscillators[Osc 1[Pitch(3) Shape(4)] Level(5)] Empty[]");
    // The performance sub-menu is present even with nothing to list.
    EXPECT_EQ(MenuOutline(MakeNksDescriptionMenu({}, {})), "Performance[]");
}

} // namespace
} // namespace Norvane::WrapperLib::nks
