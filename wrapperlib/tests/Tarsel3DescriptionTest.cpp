// The instrument's processor description against the engine it describes: the engine library is
// opened by path and asked for its parameters the way a host asks, and every binding, item list
// and flag of the description is checked against what the engine does with the values.

#include "xml_tools.h"

#include <NorvaneProcessor/IProcessorFactory.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Norvane::Processor::DataParameterChange;
using Norvane::Processor::IProcessor_V9;
using Norvane::Processor::IProcessorFactory;
using Norvane::Processor::ParameterNameRecord;

// Reads the instrument's description and loads the engine once for the whole suite, then sends the
// description's values to the engine and compares what comes back. Description flattens the XML
// into parameters with their item lists resolved, Engine maps parameter names to the ids its calls
// need, and the tests join the two by engine name. ItemList converts an item to an engine value
// and back. The engine is one shared instance that keeps what was set, so the cable and item tests
// put a resting value back when they finish with a parameter.
constexpr int kCableItems = 160;

// One item list as the description gives it: texts and, unless the list simply counts, the
// processor value of each item.
struct ItemList
{
    std::vector<std::string> texts;
    // Either empty, when the list simply counts, or one entry per text; ReadItems refuses anything
    // between.
    std::vector<int> values;

    // Without given values item 5 is index 5; with the values 1 and 0, item 0 is index 1.
    int EngineIndex(std::size_t item) const { return values.empty() ? static_cast<int>(item) : values[item]; }
    // The host's conversion of an engine value back to an item: the engine's position, then the
    // first item standing for it; the count when none does.
    std::size_t ItemOfEngineValue(float value) const
    {
        // Needs at least one item: with none, the clamp's upper bound would be -1, below its lower
        // one.
        const auto n = static_cast<float>(texts.size());
        // Multiplies by the count, not the count less one, so that rounding cannot drop a value to
        // the item below. With three items, 0.5 gives 1.5 and position 1; 1.0 gives 3, which the
        // clamp brings back to 2.
        const auto position = static_cast<int>(std::clamp(std::trunc(n * value), 0.0f, n - 1.0f));
        for (std::size_t item = 0; item < texts.size(); ++item)
            if (EngineIndex(item) == position)
                return item;
        // One past the last item, so a failed search can never equal the item a test expects.
        return texts.size();
    }
    // The engine value the host sends for an item (the host's conversion of a discrete value).
    float EngineValue(std::size_t item) const
    {
        // A single item would otherwise divide by zero. Item 80 of a counted list of 160 gives 80
        // / 159, about 0.503.
        return texts.size() == 1 ? 0.0f
                                 : static_cast<float>(EngineIndex(item)) / static_cast<float>(texts.size() - 1);
    }
};

struct Parameter
{
    std::string name;
    std::string engineName; // empty when the parameter is not sent to the engine
    bool hostVisible = false;
    bool automatable = true;
    // Empty when the element has neither a shared list nor items of its own.
    std::optional<ItemList> items;
    // The attributes as written, for checks on those without a field here, such as "datasize" and
    // "default_item".
    std::map<std::string, std::string> attributes;
};

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart ask the node itself.
std::string Attribute(const rapidxml::xml_node<>& node, const char* name)
{
    const rapidxml::xml_attribute<>* attribute = node.first_attribute(name);
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

ItemList ReadItems(const rapidxml::xml_node<>& node)
{
    ItemList list;
    for (const rapidxml::xml_node<>* item = node.first_node("item"); item; item = item->next_sibling("item"))
    {
        list.texts.push_back(Attribute(*item, "text"));
        // Only items that carry the attribute add a value, so the two vectors can differ in length
        // until the check below.
        if (item->first_attribute("processorvalue"))
            list.values.push_back(std::stoi(Attribute(*item, "processorvalue")));
    }
    // With two values for three texts, an index would pick the wrong item's value or run past the
    // end. No values at all is the counted form and passes.
    if (!list.values.empty() && list.values.size() != list.texts.size())
        throw std::runtime_error("list mixes counted and given processor values");
    return list;
}

// The committed description, read with the same XML layer as the plug-in's reader.
class Description
{
public:
    Description()
    {
        // The rapidxml nodes belong to the document and point into the parsed text, so both are
        // members and live as long as the root.
        mRoot = LoadXmlRootNode(TARSEL_DESCRIPTION_FILE, mDocument, mText, false);
        if (!mRoot)
            throw std::runtime_error("the description has no root node");
        // The shared lists have to be read before the parameters, which look them up by name; a
        // name not found there throws.
        for (const rapidxml::xml_node<>* list = mRoot->first_node("item_list"); list;
             list = list->next_sibling("item_list"))
            mLists[Attribute(*list, "name")] = ReadItems(*list);
        // Host-visible parameters come first and each section keeps its document order, which the
        // test of the host's parameter order relies on.
        Read("vst", true);
        Read("internal", false);
    }

    const rapidxml::xml_node<>& Root() const { return *mRoot; }
    const std::vector<Parameter>& Parameters() const { return mParameters; }
    const ItemList& List(const std::string& name) const { return mLists.at(name); }

private:
    void Read(const char* nodeName, bool hostVisible)
    {
        const rapidxml::xml_node<>* node = mRoot->first_node(nodeName);
        if (!node)
            throw std::runtime_error(std::string("no node ") + nodeName);
        // Walks all children, not just those named "param", so that a stray element is reported
        // instead of being passed over.
        for (const rapidxml::xml_node<>* child = node->first_node(); child; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
                continue;
            // Flat on purpose: ids follow document order, which stays readable this way.
            if (std::string(child->name()) != "param")
                throw std::runtime_error("unexpected element " + std::string(child->name()));
            Parameter p;
            p.name = Attribute(*child, "name");
            p.hostVisible = hostVisible;
            for (const rapidxml::xml_attribute<>* a = child->first_attribute(); a; a = a->next_attribute())
                p.attributes[a->name()] = a->value();
            // Only a literal "0" switches transmission off; a missing attribute means the
            // parameter is sent.
            const bool transmitted = Attribute(*child, "transmittedtoprocessor") != "0";
            // The engine name falls back to the parameter's own name. It stays empty for a
            // parameter that is not sent, and tests use that to skip it.
            if (transmitted)
                p.engineName = child->first_attribute("processor_paramname") ? Attribute(*child, "processor_paramname")
                                                                             : p.name;
            // The first four attributes count by their mere presence, whatever their value, while
            // "automatable" counts only when it is "0". Internal parameters are never automatable
            // here.
            p.automatable = hostVisible && !child->first_attribute("midicc") && !child->first_attribute("ismetervalue") &&
                            !child->first_attribute("vstnoflag") && !child->first_attribute("isprogramchange") &&
                            Attribute(*child, "automatable") != "0";
            // A reference to a shared list wins over inline items, and the parameter gets its own
            // copy of that list.
            if (const rapidxml::xml_node<>* shared = child->first_node("item_list"))
                p.items = mLists.at(Attribute(*shared, "name"));
            else if (child->first_node("item"))
                p.items = ReadItems(*child);
            mParameters.push_back(std::move(p));
        }
    }

    rapidxml::xml_document<> mDocument;
    std::string mText;
    rapidxml::xml_node<>* mRoot = nullptr;
    std::map<std::string, ItemList> mLists;
    std::vector<Parameter> mParameters;
};

// The built engine, opened by path; one initialised processor at 44.1 kHz.
class Engine
{
public:
    // RTLD_NOW resolves all functions at load, so an unresolved one fails here with a message and
    // not in the middle of a test. RTLD_LOCAL keeps the library's symbols from serving later
    // loads.
    Engine() : mHandle(dlopen(TARSEL_PROCESSOR_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        if (!mHandle)
            throw std::runtime_error(std::string("cannot open the engine library: ") + dlerror());
        const auto entry = reinterpret_cast<Norvane::Processor::GetProcessorFactoryFunction>(
            dlsym(mHandle, Norvane::Processor::kGetProcessorFactoryName));
        if (!entry)
            throw std::runtime_error("the engine library exports no factory");
        mFactory.reset(entry());
        // The factory hands out the base interface; the version it reports promises the rest.
        mProcessor.reset(static_cast<IProcessor_V9*>(mFactory->CreateProcessor()));
        if (!mProcessor->Initialize(nullptr))
            throw std::runtime_error("the processor does not initialise");
        const float rate = 44100.0f;
        mProcessor->SetSampleRate(&rate);
        // The index only enumerates; setting and reading go by the id reported for it, so the
        // names are mapped to ids once here.
        for (std::int32_t index = 0; index < mProcessor->GetNbParameters(); ++index)
        {
            ParameterNameRecord record;
            std::int32_t id = -1;
            if (!mProcessor->GetParameterNameAndId(index, &id, &record))
                throw std::runtime_error("no name for engine parameter " + std::to_string(index));
            mIds[record.mName] = id;
            // A name reported twice would overwrite its id in the map but appear twice here, so
            // the size checks on the names would notice it.
            mNames.push_back(record.mName);
        }
    }
    ~Engine()
    {
        // The code of both objects lives in the library. Left to the members' own destruction,
        // they would be released after this body, when the library is already closed.
        mProcessor.reset();
        mFactory.reset();
        dlclose(mHandle);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    IProcessor_V9& Processor() { return *mProcessor; }
    const std::vector<std::string>& Names() const { return mNames; }
    std::int32_t Id(const std::string& name) const { return mIds.at(name); }

    // Sends the value and returns what the engine then reports, which may differ from it. An
    // unknown name throws from the id lookup.
    float SetAndRead(const std::string& name, float value)
    {
        mProcessor->SetParameter(Id(name), value);
        // Lies outside the 0 to 1 range of the item values, so a read that writes nothing does not
        // look like a valid setting.
        float readBack = -1.0f;
        // An ASSERT would not compile in a function that returns a value, so a failed read is
        // noted and the caller goes on with -1.
        EXPECT_TRUE(mProcessor->GetParameter(Id(name), &readBack)) << name;
        return readBack;
    }

    // The engine's own text for a parameter's current setting; empty when it has none.
    std::string Text(const std::string& name)
    {
        // The request is itself a parameter: its value is the id of the parameter whose text is
        // wanted, and the answer arrives as a data change.
        mProcessor->SetParameter(Id("TOOLTIP_UPDATE"), static_cast<float>(Id(name)));
        DataParameterChange* changes = nullptr;
        std::int32_t count = 0;
        // Anything but exactly one change counts as no text, since the answer could not be told
        // from other changes.
        if (!mProcessor->GetDataParameterChanges(&changes, &count) || count != 1)
            return {};
        const auto* text = static_cast<const char*>(changes[0].mData);
        // Bounded by the reported size, because the text may fill its buffer without a terminator.
        return std::string(text, strnlen(text, static_cast<std::size_t>(changes[0].mSize)));
    }

private:
    void* mHandle;
    // Declared before the processor, so that an exception in the constructor also releases the
    // processor first.
    std::unique_ptr<IProcessorFactory> mFactory;
    std::unique_ptr<IProcessor_V9> mProcessor;
    std::map<std::string, std::int32_t> mIds;
    std::vector<std::string> mNames;
};

bool IsCable(const std::string& engineName)
{
    // Both searches are prefix tests, as they look at position 0 only. The empty name of a
    // parameter that is not sent is no cable.
    return engineName.rfind("IN_", 0) == 0 || engineName.rfind("INPUT", 0) == 0;
}

class Tarsel3Description : public ::testing::Test
{
protected:
    // Runs once, before the first test. All tests then share the same engine, including the values
    // earlier ones left in it.
    static void SetUpTestSuite()
    {
        sDescription = new Description();
        sEngine = new Engine();
    }
    static void TearDownTestSuite()
    {
        delete sEngine;
        delete sDescription;
    }

    static Description* sDescription;
    static Engine* sEngine;
};

Description* Tarsel3Description::sDescription = nullptr;
Engine* Tarsel3Description::sEngine = nullptr;

TEST_F(Tarsel3Description, BindsEveryEngineParameterExactlyOnce)
{
    ASSERT_EQ(sEngine->Names().size(), 874u);
    std::map<std::string, int> bindings;
    std::set<std::string> descriptionNames;
    for (const Parameter& p : sDescription->Parameters())
    {
        EXPECT_TRUE(descriptionNames.insert(p.name).second) << "parameter declared twice: " << p.name;
        if (!p.engineName.empty())
            ++bindings[p.engineName];
    }
    // Looking up an unbound name inserts it with count 0, which fails the comparison with 1. After
    // this loop the map holds all engine names, so the size check below can fail only through
    // additional ones. Comparing sizes first would let one missing and one unknown name cancel
    // out.
    for (const std::string& name : sEngine->Names())
        EXPECT_EQ(bindings[name], 1) << name;
    EXPECT_EQ(bindings.size(), sEngine->Names().size()) << "the description names parameters the engine lacks";
}

TEST_F(Tarsel3Description, CableInputsOfferNoneAndEverySource)
{
    int cables = 0;
    for (const Parameter& p : sDescription->Parameters())
    {
        if (!IsCable(p.engineName))
            continue;
        ++cables;
        ASSERT_TRUE(p.items) << p.name;
        // Asserted, because the items tried below go up to index 159.
        ASSERT_EQ(p.items->texts.size(), static_cast<std::size_t>(kCableItems)) << p.name;
        EXPECT_EQ(p.items->texts.front(), "None");
        // Item i is source i - 1: the engine decodes round(159 v - 1) and reads back (s + 1) / 159.
        for (std::size_t item : {std::size_t{0}, std::size_t{1}, std::size_t{80}, std::size_t{159}})
        {
            EXPECT_EQ(p.items->EngineIndex(item), static_cast<int>(item)) << p.name;
            // Item 80 sends 80 / 159, is decoded as source 79 and reads back as (79 + 1) / 159,
            // the same value. Neighbouring items lie about 0.0063 apart, so the tolerance cannot
            // hide a wrong one.
            EXPECT_NEAR(sEngine->SetAndRead(p.engineName, p.items->EngineValue(item)), p.items->EngineValue(item),
                        1e-6)
                << p.name << " item " << item;
        }
        // Zero is item 0, "None", so no cable stays plugged while the next input is checked.
        sEngine->SetAndRead(p.engineName, 0.0f);
    }
    EXPECT_EQ(cables, 207); // 192 jacks and the drivers' 15
    const ItemList& sources = sDescription->List("PatchSources");
    EXPECT_EQ(std::set<std::string>(sources.texts.begin(), sources.texts.end()).size(), sources.texts.size())
        << "two sources share a name";
}

TEST_F(Tarsel3Description, EveryItemReachesTheEngineValueItNames)
{
    for (const Parameter& p : sDescription->Parameters())
    {
        // Cables have their own test, which samples a few of their 160 items; here each item of
        // the remaining lists is tried.
        if (!p.items || p.engineName.empty() || IsCable(p.engineName))
            continue;
        for (std::size_t item = 0; item < p.items->texts.size(); ++item)
        {
            // Read back, the value must lead the host to the same item again.
            const float readBack = sEngine->SetAndRead(p.engineName, p.items->EngineValue(item));
            EXPECT_EQ(p.items->ItemOfEngineValue(readBack), item) << p.name << " read back " << readBack;
            // The text describes the current setting, so it has to be asked for after the item was
            // sent.
            const std::string text = sEngine->Text(p.engineName);
            // Where the engine gives no text, only the round trip above vouches for the item.
            if (!text.empty())
            {
                EXPECT_EQ(text, p.items->texts[item]) << p.name << " item " << item;
            }
        }
        // Some texts depend on a neighbour (a filter's type on its model): leave each at its default.
        sEngine->SetAndRead(p.engineName, p.items->EngineValue(std::stoul(p.attributes.at("default_item"))));
    }
}

TEST_F(Tarsel3Description, SwitchesTheEngineTurnsOnBelowHalfSendZeroForOn)
{
    const ItemList& inverted = sDescription->List("OnBelowHalf");
    ASSERT_EQ(inverted.texts, (std::vector<std::string>{"Off", "On"}));
    // "On" is item 1 with processor value 0, and 0 / 1 is 0; "Off" has processor value 1, and 1 /
    // 1 is 1.
    EXPECT_EQ(inverted.EngineValue(1), 0.0f);
    EXPECT_EQ(inverted.EngineValue(0), 1.0f);
    // A few switches the engine reads as "on below 0.5", from different modules.
    for (const char* name : {"BOUCLAGE_VCA1", "CLIP3_SUPERMIXE", "INV16_SUPERMIXE", "LINK2_SUPERMIXE", "CHORUS_VCA2",
                             "LIAISON_PAS4_SEQUENCEUR", "REPET_PAS8_SEQUENCEUR", "SYNC_TEMPO_SEQUENCEUR",
                             "DELAI_SYNC_TEMPO", "CLIP_VCA2"})
    {
        const auto p = std::find_if(sDescription->Parameters().begin(), sDescription->Parameters().end(),
                                    [&](const Parameter& q) { return q.engineName == name; });
        ASSERT_NE(p, sDescription->Parameters().end()) << name;
        ASSERT_TRUE(p->items) << name;
        EXPECT_EQ(p->items->texts, inverted.texts) << name;
        // The texts alone would not tell this list from a plain counted Off/On list, which sends 1
        // for "On".
        EXPECT_EQ(p->items->values, inverted.values) << name;
    }
}

TEST_F(Tarsel3Description, HostSeesAutomatableParametersFirstAndTheMandatoryOnes)
{
    // Once set it stays set, so a single automatable parameter after the first non-automatable one
    // fails, wherever it stands.
    bool nonAutomatableSeen = false;
    std::set<std::string> hostNames;
    for (const Parameter& p : sDescription->Parameters())
    {
        if (!p.hostVisible)
            continue;
        hostNames.insert(p.name);
        if (!p.automatable)
            nonAutomatableSeen = true;
        else
            EXPECT_FALSE(nonAutomatableSeen) << p.name << " is automatable after a non-automatable parameter";
        // Data parameters are refused among the host's parameters.
        EXPECT_EQ(p.attributes.count("datasize"), 0u) << p.name;
    }
    EXPECT_TRUE(hostNames.count("VST3_CtrlAllSoundsOff"));
    EXPECT_TRUE(hostNames.count("VST3_CtrlAllNotesOff"));
    const auto tooltip = std::find_if(sDescription->Parameters().begin(), sDescription->Parameters().end(),
                                      [](const Parameter& p) { return p.engineName == "TOOLTIP_TEXT"; });
    // Has to stop the test when nothing is found, since the iterator is dereferenced next.
    ASSERT_NE(tooltip, sDescription->Parameters().end());
    EXPECT_FALSE(tooltip->hostVisible);
    EXPECT_EQ(tooltip->attributes.at("datasize"), "256");
}

TEST_F(Tarsel3Description, EngineLibraryIsFoundBesideTheBundleByARelativePath)
{
    const rapidxml::xml_node<>* processor = sDescription->Root().first_node("processor");
    ASSERT_TRUE(processor);
    // Exactly one processor node is allowed, so the names checked below belong to the only engine
    // described.
    EXPECT_EQ(processor->next_sibling("processor"), nullptr);
    EXPECT_EQ(Attribute(*processor, "libname"), "tarselProcessor");
    const std::string path = Attribute(*processor, "libpath");
    // Asserted first, because taking the front of an empty string is undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.front(), '/');
    EXPECT_NE(path.front(), '~');
    // The resources folder sits beside the bundle, and so does the engine.
    EXPECT_EQ(path, "..");
}

} // namespace
