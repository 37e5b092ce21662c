// Reading the "modulationmanager" element: parameters, colours and flags, the sources,
// destinations and misc components (also from its style), then the transfers.
#include "Actions/ModulationManager.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/ButtonControlled.h"
#include "Widgets/ModulationManagerDest.h"
#include "XMLUtils.h"
#include "stlutils/StringUtils.h"

#include <cstdlib>
#include <limits>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

constexpr int kNoGroup = ModulationManagerRecords::kNoGroup;

// The source the description's faults name.
constexpr const char* kModulationManagerSource = "jucenorvanelib/src/actions/ModulationManager";

// The recorded line is that of this throw whichever caller refused, so the message itself has to
// identify the fault.
[[noreturn]] void Refuse(const std::string& message)
{
    throw CException(message, kModulationManagerSource, __LINE__);
}

// The length is passed along because rapidxml can be told to leave names without a terminating
// zero. The view points into the document and is valid only as long as that text is.
std::string_view TagOf(const rapidxml::xml_node<>& node)
{
    return {node.name(), node.name_size()};
}

// Text and comment nodes do not count, so whitespace between the tags of a node does not make it a
// parent.
bool HasElementChild(const rapidxml::xml_node<>& node)
{
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            return true;
    return false;
}

std::vector<std::string> Split(const std::string& text, std::string_view separators)
{
    std::vector<std::string> tokens;
    stlutils::SplitString(text, tokens, separators);
    return tokens;
}

// Every occurrence of the attribute, constants resolved, cut at the separators.
template <class Visit>
void ForEachName(const DUI::SShared& shared, const rapidxml::xml_node<>& node, std::string_view attribute,
                 std::string_view separators, Visit&& visit)
{
    for (auto found = XMLUtils::FindAttribute(&node, attribute); found; found = found.Next())
    {
        // Constants are resolved before the cut, so one constant may stand for several component
        // names.
        const std::string text = shared.ResolveConstants({found.attribute->value(), found.attribute->value_size()});
        for (const std::string& token : Split(text, separators))
            visit(token);
    }
}

// The cast starts from the widget's dynamic type, so T may be an interface that the widget
// implements beside SmartComponent.
template <class T>
T* RequiredAs(const DUI::SShared& shared, const std::string& component, const std::string& owner,
              const char* expected)
{
    auto* typed = dynamic_cast<T*>(DUI::GetRequiredComponent(shared, component, owner, ""));
    if (typed == nullptr)
        DUI::ThrowWrongComponentType(component, owner, expected);
    return typed;
}

// A number that is not given becomes kNoGroup, the value the records also start with, so that 0
// remains usable as a real group or index.
int ReadInt(const DUI::SShared& shared, const rapidxml::xml_node<>& node, std::string_view attribute)
{
    return XMLUtils::GetAttributeValue<int>(attribute, &node, nullptr, shared.mVariables, kNoGroup,
                                            std::numeric_limits<int>::max());
}

// An absent colour is represented by kUnsetColour, which Create later compares against to decide
// whether colours are in use.
juce::Colour ReadColour(const DUI::SShared& shared, const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
                        const char* attribute)
{
    const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
    if (found == nullptr)
        return juce::Colour(ModulationManagerAttributes::kUnsetColour);
    const juce::Colour colour = LookAndFeel::NColour::ParseColourAttribute(found, shared);
    // A description that spells out this very value could not be told from one that gives no
    // colour, so it is refused rather than silently ignored.
    if (colour.getARGB() == ModulationManagerAttributes::kUnsetColour)
        throw CException("Cannot use transparentwhite colour for attribute " + std::string(attribute) + " on component " +
                             std::string(TagOf(node)) + "as it is the default value",
                         "Create", __LINE__);
    return colour;
}

// Up to three groups; missing ones are 0, tokens that are no number too.
std::array<std::int32_t, 3> ReadDestGroups(const DUI::SShared& shared, const rapidxml::xml_node<>& node,
                                           const std::string& name)
{
    // The zeros are what remains for groups not given: "2,5" gives 2, 5, 0.
    std::array<std::int32_t, 3> groups{0, 0, 0};
    const std::string text = XMLUtils::GetStringAttribute(shared, "group", &node, nullptr, "");
    if (text.empty())
        return groups;
    std::vector<std::string> tokens;
    stlutils::SplitString(text, tokens, ",", true);
    // Checked before the copy below, which would otherwise write past the end of the array.
    if (tokens.size() > groups.size())
        Refuse(name + ": dests are currently limited to " + "3" + " groups maximum.");
    for (std::size_t i = 0; i < tokens.size(); ++i)
        groups[i] = std::atoi(tokens[i].c_str());
    return groups;
}

// Collects widget records into attributes that belong to the caller. Indexes continue from the
// counts already there, so a second reader on the same attributes appends after the first. The
// name and the other arguments are held by reference and must outlive the reader.
class SourcesAndDestsReader
{
public:
    SourcesAndDestsReader(ModulationManagerAttributes& attributes, const std::string& name, DUI::SShared& shared)
        : mAttributes(attributes), mName(name), mShared(shared)
    {
    }

    // The position of a dest or src among its siblings becomes its matrix index, so reordering the
    // nodes moves them to other cells. Other tags are passed over here; Create reads the slots and
    // signals itself.
    void Read(const rapidxml::xml_node<>& node)
    {
        DUI::ProcessChildNodes(node, mShared, {}, [this](const rapidxml::xml_node<>& child) {
            const std::string_view tag = TagOf(child);
            if (tag == "dest")
            {
                AddDest(child, mAttributes.mDestCount);
                // Counted here and not in AddDest, because nested dest nodes share the index of
                // the outermost one. A dest that names no widget still takes an index, which keeps
                // the following ones in place.
                ++mAttributes.mDestCount;
            }
            else if (tag == "src")
                AddSrc(child);
            else if (tag == "misc")
                AddMisc(child);
        });
    }

private:
    using Records = ModulationManagerRecords;

    // Looks the name up twice, once as the interface that gets bound and once as the widget that
    // implements it, since the records need both pointers.
    DUI::IViewControlled* View(const std::string& component, DUI::SmartComponent*& owner) const
    {
        auto* view = RequiredAs<DUI::IViewControlled>(mShared, component, mName, "Must be a IViewControlled.");
        owner = DUI::GetRequiredComponent(mShared, component, mName, "");
        return view;
    }

    void AddSrc(const rapidxml::xml_node<>& node)
    {
        // Each record made below carries this index. The count goes up only at the end, once for
        // the node, however many widgets it names.
        const std::uint64_t s = mAttributes.mSrcCount;
        // Read once per source and copied into each of its sidechain amount records; the group
        // read next goes to the titles only.
        const int scIndex = ReadInt(mShared, node, "sc-amount-param-index");
        const int group = ReadInt(mShared, node, "group");
        ForEachName(mShared, node, "title", ",", [&](const std::string& component) {
            auto* button = RequiredAs<Widgets::ButtonControlled>(mShared, component, mName, "Must be a ButtonControlled.");
            mAttributes.mSrcTitles.push_back(Records::SrcTitle{s, button, group});
        });
        ForEachName(mShared, node, "amount", ",", [&](const std::string& component) {
            DUI::SmartComponent* found = DUI::GetRequiredComponent(mShared, component, mName, "");
            auto* view = dynamic_cast<DUI::IViewControlled*>(found);
            if (view == nullptr)
                Refuse(mName + ": Amount Component " + component + " doesn't control a parameter.");
            mAttributes.mSrcAmounts.push_back(Records::SrcAmount{s, found, view});
        });
        ForEachName(mShared, node, "sc-amount", ",", [&](const std::string& component) {
            DUI::SmartComponent* owner = nullptr;
            DUI::IViewControlled* view = View(component, owner);
            mAttributes.mSrcSidechainAmounts.push_back(Records::SrcSidechainAmount{s, view, owner, scIndex});
        });
        ForEachName(mShared, node, "sidechain", ",", [&](const std::string& component) {
            DUI::SmartComponent* owner = nullptr;
            DUI::IViewControlled* view = View(component, owner);
            mAttributes.mSrcSidechains.push_back(Records::SrcSidechain{s, view, owner});
        });
        ForEachName(mShared, node, "activated", ",", [&](const std::string& component) {
            DUI::SmartComponent* owner = nullptr;
            DUI::IViewControlled* view = View(component, owner);
            mAttributes.mSrcActivated.push_back(Records::SrcActivated{s, view, owner});
        });
        const std::string groups = XMLUtils::GetStringAttribute(mShared, "only-assign-to-groups", &node, nullptr, "");
        // A source without this attribute gets no entry at all, rather than an entry with an empty
        // list.
        if (!groups.empty())
        {
            Records::SrcAssignGroups entry{s, {}};
            // Tokens are plain numbers here, not expressions, and text that is no number becomes
            // group 0.
            for (const std::string& token : Split(groups, ","))
                entry.mGroups.push_back(std::atoi(token.c_str()));
            mAttributes.mSrcAssignGroups.push_back(std::move(entry));
        }
        ++mAttributes.mSrcCount;
    }

    // Misc components have no place in the matrix, so no count is kept; the group is all that is
    // recorded beside the widget.
    void AddMisc(const rapidxml::xml_node<>& node)
    {
        const auto* title = XMLUtils::FindAttributeOrStyle("title", &node, nullptr);
        XMLUtils::CheckRequiredAttribute(title, kModulationManagerSource, __LINE__, "title", "misc");
        const int group = ReadInt(mShared, node, "group");
        ForEachName(mShared, node, "title", ",", [&](const std::string& component) {
            mAttributes.mMiscComponents.push_back(
                Records::MiscComponent{group, DUI::GetRequiredComponent(mShared, component, mName, "")});
        });
    }

    // Both maps are keyed by the widget's address, and a click is resolved through them, so a
    // widget may have one role and one destination only. Without this test, emplace would quietly
    // keep the first entry and drop the second.
    bool IsTitleOrSelect(DUI::SmartComponent* component) const
    {
        return mAttributes.mDestTitles.contains(component) || mAttributes.mDestSelects.contains(component);
    }

    // A dest either describes widgets through attributes or groups further dest nodes. The
    // grouping form calls this method again with the same d, so two inner nodes with different
    // groups or flags still belong to one destination.
    void AddDest(const rapidxml::xml_node<>& node, std::uint64_t d)
    {
        const bool hasAttributes = node.first_attribute() != nullptr;
        if (hasAttributes && HasElementChild(node))
            Refuse("[ModulationManager]" + mName + ": <dest/> nodes should either have attibutes or child nodes, but not both.");
        if (!hasAttributes)
        {
            DUI::ProcessChildNodes(node, mShared, "dest", [this, d](const rapidxml::xml_node<>& child) { AddDest(child, d); });
            return;
        }
        const bool onlyOneSrc = XMLUtils::GetBoolAttributeValue("only-one-src", &node, nullptr, false, mShared.mVariables);
        for (auto found = XMLUtils::FindAttribute(&node, "title"); found; found = found.Next())
        {
            const std::string text = mShared.ResolveConstants({found.attribute->value(), found.attribute->value_size()});
            // One semicolon anywhere makes commas part of the names: "a,b" gives a and b, while
            // "a,b;c" gives "a,b" and c.
            const char* separator = text.find(';') != std::string::npos ? ";" : ",";
            for (const std::string& token : Split(text, separator))
                AddDestTitle(node, token, d, onlyOneSrc);
        }
        ForEachName(mShared, node, "select", ",", [&](const std::string& component) {
            DUI::SmartComponent* found = DUI::GetRequiredComponent(mShared, component, mName, "");
            // The test runs for each name just before it is stored, so a name repeated within one
            // list is refused too.
            if (IsTitleOrSelect(found))
                Refuse(mName + ": Component " + component + " already used in another select or in a title");
            mAttributes.mDestSelects.emplace(found, Records::DestSelect{d, found});
        });
    }

    // A title has to be two things at once: a view that can be bound to a parameter, and a
    // modulation destination. The casts are tested separately so that the message tells which one
    // is lacking.
    void AddDestTitle(const rapidxml::xml_node<>& node, const std::string& component, std::uint64_t d, bool onlyOneSrc)
    {
        DUI::SmartComponent* found = DUI::GetRequiredComponent(mShared, component, mName, "");
        if (IsTitleOrSelect(found))
            Refuse(mName + ": title Component " + component + " already used in another select or in another title");
        auto* view = dynamic_cast<DUI::IViewControlled*>(found);
        if (view == nullptr)
            Refuse(mName + ": Component " + component + " doesn't control a parameter.");
        auto* dest = dynamic_cast<Widgets::ModulationManagerDest*>(found);
        if (dest == nullptr)
            Refuse(mName + ": Component " + component + " doesn't have a parameter for modulation amount.");
        const auto groups = ReadDestGroups(mShared, node, mName);
        // The widget is changed only after the checks above, including the limit on groups, have
        // passed. The entry in mDestTitleByIndex is left to the manager.
        dest->SetDestIndex(d);
        mAttributes.mDestTitles.emplace(found, Records::DestTitle{d, found, view, dest, onlyOneSrc, groups});
    }

    ModulationManagerAttributes& mAttributes;
    const std::string& mName;
    DUI::SShared& mShared;
};

// No style is passed to either call, so a slot or signal node must carry its attributes itself.
std::string RequiredText(const DUI::SShared& shared, const rapidxml::xml_node<>& node, const char* attribute,
                         const std::string& context)
{
    XMLUtils::CheckRequiredAttribute(XMLUtils::FindAttributeOrStyle(attribute, &node, nullptr),
                                     kModulationManagerSource, __LINE__, attribute, context);
    return XMLUtils::GetStringAttribute(shared, attribute, &node, nullptr, "");
}

// Group numbers may be expressions here, and the cast drops any fraction of the result.
std::vector<int> ReadGroups(const DUI::SShared& shared, const rapidxml::xml_node<>& node, const char* attribute,
                            const std::string& title)
{
    std::vector<int> groups;
    for (const std::string& token : Split(RequiredText(shared, node, attribute, title), ","))
        groups.push_back(static_cast<int>(XMLUtils::EvaluateExpression(shared, token)));
    return groups;
}

void ReadSlotTransfer(ModulationManager& manager, const rapidxml::xml_node<>& node, const std::string& name,
                      const DUI::SShared& shared)
{
    const std::string title = RequiredText(shared, node, "title", name);
    const std::vector<int> groups = ReadGroups(shared, node, "transfer-to-group", title);
    const std::string slot = RequiredText(shared, node, "slot", name);
    const std::string type = RequiredText(shared, node, "type", name);
    // Void is the starting value, so the last branch below has to reject only text that is none of
    // the three known types. The spelling is case-sensitive.
    ModulationManager::SlotType slotType = ModulationManager::SlotType::Void;
    if (type == "int")
        slotType = ModulationManager::SlotType::Int;
    else if (type == "string")
        slotType = ModulationManager::SlotType::String;
    else if (type != "void")
        Refuse(name + ": slot \"type\" must be \"string\", \"int\" or \"void\".");
    manager.AddSlotToTransfer(title, groups, slot, slotType);
}

// Everything is read and checked before the manager is touched, so a faulty node adds no signal.
// Type int is the only one accepted, which is why the final call passes it as a constant.
void ReadSignalTransfer(ModulationManager& manager, const rapidxml::xml_node<>& node, const std::string& name,
                        const DUI::SShared& shared)
{
    const std::string title = RequiredText(shared, node, "title", name);
    const std::vector<int> groups = ReadGroups(shared, node, "from-group", title);
    const std::string signal = RequiredText(shared, node, "signal", name);
    const std::string type = RequiredText(shared, node, "type", name);
    const std::string combine = RequiredText(shared, node, "combine", name);
    if (type != "int")
        Refuse(name + ": signal \"type\" only supports \"int\".");
    if (combine != "Or" && combine != "And")
        Refuse(name + ": signal \"combine\" method must be \"Or\" or \"And\".");
    manager.AddSignalToTransfer(title, groups, signal, ModulationManager::SlotType::Int, combine);
}

} // namespace

// Counts are not reset, which lets Create call this for the node and then for its style with the
// same attributes.
void ModulationManager::AddAllSrcAndDst(const rapidxml::xml_node<>& node, ModulationManagerAttributes& attributes,
                                        const std::string& name, DUI::SShared& shared)
{
    SourcesAndDestsReader(attributes, name, shared).Read(node);
}

// The matrix is gathered first because the constructor takes it complete, while transfers are
// added to the finished manager. If a transfer is refused, the exception leaves through the
// unique_ptr, which destroys the manager.
std::unique_ptr<ModulationManager> ModulationManager::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DUI::SShared& shared, UndoSystemGetter undo)
{
    DUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    ModulationManagerAttributes attributes;
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    attributes.mAssignedColour = ReadColour(shared, node, style, "src-color-assigned");
    attributes.mDefaultColour = ReadColour(shared, node, style, "src-color-default");
    // One colour is enough to turn colouring on; the other may then still be unset.
    attributes.mColoursUsed = attributes.mAssignedColour.getARGB() != kUnsetColour
                              || attributes.mDefaultColour.getARGB() != kUnsetColour;
    // The first two roles, the first amount and the current source, are mandatory. The later ones
    // are optional and are tested with IsBound where they are used.
    if (parameters.mAttributes.mParamIds.size() < 2)
        Refuse(name + ": ModulationManager requires at least 2 parameters: first mod amount and current mod src");
    attributes.mHoverOnSrc = XMLUtils::GetBoolAttributeValue("hover-on-src", &node, style, false, shared.mVariables);
    attributes.mSignalAssignedToDst =
        XMLUtils::GetBoolAttributeValue("signal-assigned-to-dst", &node, style, false, shared.mVariables);
    attributes.mAllowRemovePopup = XMLUtils::GetBoolAttributeValue("allow-rm-popup", &node, style, false, shared.mVariables);

    AddAllSrcAndDst(node, attributes, name, shared);
    if (style != nullptr)
    {
        // The counts from the node alone are kept so that what the style adds can be detected
        // afterwards.
        const std::uint64_t dests = attributes.mDestCount;
        const std::uint64_t srcs = attributes.mSrcCount;
        AddAllSrcAndDst(*style, attributes, name, shared);
        // With 3 dests in the node and 2 in the style the count becomes 5 and is refused; with
        // none in the node, the style's 2 are accepted. Sources are tested separately, so the node
        // may give the dests and the style the srcs. Misc components may come from both.
        if (dests != 0 && attributes.mDestCount != dests)
            Refuse(name + ": can't have dest nodes in the predefined-style if there are dests in the modulationmanager "
                          "node. (the order would be ambiguous)");
        if (srcs != 0 && attributes.mSrcCount != srcs)
            Refuse(name + ": can't have src nodes in the predefined-style if there are srcs in the modulationmanager "
                          "node. (the order would be ambiguous)");
    }

    // The parameters and attributes are moved from here and must not be read afterwards.
    auto manager = std::make_unique<ModulationManager>(name, shared.mControllerGenerator, std::move(parameters),
                                                       std::move(attributes), std::move(undo));
    // Transfers are taken from the node only; slot and signal children of the style are not read.
    DUI::ProcessChildNodes(node, shared, "slot", [&](const rapidxml::xml_node<>& child) {
        ReadSlotTransfer(*manager, child, name, shared);
    });
    DUI::ProcessChildNodes(node, shared, "signal", [&](const rapidxml::xml_node<>& child) {
        ReadSignalTransfer(*manager, child, name, shared);
    });
    return manager;
}

} // namespace Norvane::JuceNorvaneLib::Actions
