// Component elements: the generic element, the names passed over, the factory and registration.
#include "DeclarativeUI/Builder/UIBuilder.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/BuilderConstants.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/ITutorialEditorListener.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SharedComponentsNode.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/SmartComponentXmlReader.h"
#include "DeclarativeUI/TagHash.h"
#include "Preset/InstrumentTable.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// Children their parent widget reads itself.
constexpr std::array<std::string_view, 10> kPassedOver = {"graphics", "multiple_params", "input-submenu",
                                                          "output-submenu", "submenu", "signals", "point",
                                                          "lookandfeel", "content", "project-save-popup"};

// Instruments whose descriptions carry widgets of their own: their builders make the tags the
// table lacks, and the generic hook is not asked.
constexpr std::array<std::int32_t, 9> kInstrumentsWithOwnWidgets = {47, 71, 77, 78, 82, 84, 86, 96, 101};

bool HasOwnWidgets(const std::string& instrumentName)
{
    if (instrumentName.empty())
        return false;
    const std::int32_t id = GetInstrumentIdFromName(instrumentName);
    return std::find(kInstrumentsWithOwnWidgets.begin(), kInstrumentsWithOwnWidgets.end(), id)
           != kInstrumentsWithOwnWidgets.end();
}

std::int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Widgets with a tooltip text go to the text tooltips, parameter-bound widgets to the parameter
// tooltips unless their "param-tooltip" is 0 (node first, then its style).
void RegisterTooltips(ITooltipManagers* tooltips, const SShared& shared, SmartComponent& component,
                      const rapidxml::xml_node<>& node)
{
    if (tooltips == nullptr)
        return;
    auto* binding = dynamic_cast<IViewControlled*>(&component);
    if (binding != nullptr && (!tooltips->HasParamTooltips() || !binding->HasController()))
        binding = nullptr;
    if (binding != nullptr)
    {
        const auto* wanted = XMLUtils::FindAttributeOrStyle("param-tooltip", &node, shared.GetStyleOf(&node));
        if (wanted != nullptr && std::atoi(wanted->value()) <= 0)
            binding = nullptr;
    }
    tooltips->Register(component, binding);
}

// A page marked build="when-shown" in the root description file of the editor's own build gets its
// widgets when first shown (or looked up), not at the build.
bool IsBuiltWhenShown(const rapidxml::xml_node<>& node, const SShared& shared)
{
    if (shared.mHost != SShared::Host::Editor || shared.mIncludeStack.size() != 1 || shared.mExpandingTemplate
        || PagesBuiltWhenShown::BuildingDescription() == nullptr)
        return false;
    const auto* build = FindXmlAttribute(&node, "build");
    return build != nullptr && std::string_view(build->value(), build->value_size()) == "when-shown";
}

// Every title of the description below a page that waits, so that a lookup of one of them makes
// that page only.
void AddTitlesBelow(SShared& shared, const rapidxml::xml_node<>& node, const SmartComponent& page)
{
    for (const rapidxml::xml_node<>* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (const auto* title = FindXmlAttribute(child, "title"))
            PagesBuiltWhenShown::AddName(
                &shared, shared.BasicShared::ResolveConstants(std::string_view(title->value(), title->value_size())), page);
        AddTitlesBelow(shared, *child, page);
    }
}

// The page's widgets, made as the build would have made them, then their late initialisation and
// the page's layout, so that the page shows laid out and with its parameters' present values.
void BuildPendingPage(UIBuilder& builder, const rapidxml::xml_node<>& node, SmartComponent& page, int depth)
{
    SShared& shared = builder.GetContext();
    builder.BuildComponentsNode(node, page, depth);
    page.UpdateAfterChildrenLoading();
    if (PagesBuiltWhenShown::BuilderInBuild() == &builder)
        return;
    std::vector<SmartComponent*> made;
    for (const auto& [name, component] : shared.mComponents)
        if (component != nullptr && page.isParentOf(component))
            made.push_back(component);
    for (SmartComponent* component : made)
        component->InitAfterAllGUILoaded(shared);
    for (SmartComponent* component : made)
        component->InitAsynchronouslyAtTheEnd();
    // The inspection tools watching every widget watch those of a page made later too.
    IDebugListener* debug = builder.GetDebugListener();
    ITutorialEditorListener* tutorial = builder.GetTutorialEditorListener();
    for (SmartComponent* component : made)
    {
        if (debug != nullptr)
        {
            component->AddListener(debug);
            component->SetDebugListened(true);
        }
        if (tutorial != nullptr)
            component->AddListener(tutorial);
    }
    page.LayoutChildren();
    page.UpdateDisplayScale();
}

} // namespace

void UIBuilder::BuildComponentNode(const rapidxml::xml_node<>& node, SmartComponent& parent, int depth)
{
    std::string tag(node.name(), node.name_size());
    if (tag == "component")
    {
        const rapidxml::xml_node<>* style = mShared.GetStyleOf(&node);
        const auto* attribute = FindXmlAttribute(&node, "component");
        if (attribute == nullptr && style != nullptr)
            attribute = FindXmlAttribute(style, "component");
        tag = attribute == nullptr ? std::string("smartcomponent")
                                   : ResolveName(std::string_view(attribute->value(), attribute->value_size()));
        if (tag.empty())
            throw CException("Use of generic component tag <component/> but \" component\" attribute is left empty.",
                             __FILE__, __LINE__);
    }
    if (mShared.mRecordUsedComponents)
        mShared.mUsedComponents.insert(tag);
    if (std::find(kPassedOver.begin(), kPassedOver.end(), tag) != kPassedOver.end())
        return;
    if (tag == "xmlfile_component")
    {
        BuildXMLFileComponentNode(parent, depth, node);
        return;
    }

    const std::int64_t t0 = NowMicros();
    const auto* title = FindXmlAttribute(&node, "title");
    if (title == nullptr)
        throw CException(tag + ": Attribute (title) required not defined. Parent: " + parent.getName().toStdString(),
                         __FILE__, __LINE__);
    const std::string name = ResolveName(std::string_view(title->value(), title->value_size()));
    bool buildChildren = true;
    auto component = ComponentFactory(node, tag, name, buildChildren);
    if (component == nullptr)
        throw CException("[XML] " + std::string(static_cast<std::size_t>(std::max(depth, 0)) * 4, ' ') + "("
                             + std::to_string(depth) + ") Node not existing " + tag + " title = " + name,
                         "BuildComponentNode", __LINE__);
    SmartComponent& built = *component;
    RegisterComponent(parent, std::move(component), node);
    const std::int64_t t1 = NowMicros();
    auto& time = mComponentBuildTimes[tag];
    time += static_cast<std::int32_t>(t1 - t0);

    if (buildChildren && IsBuiltWhenShown(node, mShared))
    {
        // The description stays while a page of it waits.
        std::shared_ptr<const void> document = PagesBuiltWhenShown::BuildingDescription();
        PagesBuiltWhenShown::Add(&mShared, built, [this, &node, &built, depth, document] {
            try
            {
                BuildPendingPage(*this, node, built, depth + 1);
            }
            catch (const std::exception& e)
            {
                NORVANE_LOG("gui", CLog::Error, "[XML] Page " + built.getName().toStdString() + " not built: " + e.what());
            }
        });
        AddTitlesBelow(mShared, node, built);
        return;
    }
    if (buildChildren && !BuildComponentsNode(node, built, depth + 1))
        throw CException("[XML] Error to build children of node " + tag + " title = " + name, "BuildComponentNode",
                         __LINE__);
    const std::int64_t t2 = NowMicros();
    built.UpdateAfterChildrenLoading();
    time += static_cast<std::int32_t>(NowMicros() - t2);
}

void UIBuilder::RegisterComponent(SmartComponent& parent, std::unique_ptr<SmartComponent> component,
                                  const rapidxml::xml_node<>& node)
{
    SmartComponent& child = *component;
    child.setVisible(true);
    parent.addAndMakeVisible(child, -1);
    child.AttachToParentDrawable();
    for (const auto name : BuilderConstants::kInitialVariables)
        Variable(name) = 0.0;
    WidgetReadContext context{mShared, mShared.mVariables, true, mShared.mHost != SShared::Host::Editor,
                              [this](const std::string& style) -> const rapidxml::xml_node<>* {
                                  const auto it = mShared.mStyles.find(style);
                                  return it == mShared.mStyles.end() ? nullptr : it->second;
                              }};
    context.findComponent = [this](const std::string& name) -> SmartComponent* {
        const auto it = mShared.mComponents.find(name);
        return it == mShared.mComponents.end() ? nullptr : it->second;
    };
    // Read before the parent's entry is made: the entry keeps the bounds relative to the parent.
    // A refused element leaves with its component, which leaves the parent's children.
    InitSmartComponentFromXML(node, child, context);
    RegisterTooltips(mSharedComponents != nullptr ? mSharedComponents->GetTooltipManagers() : nullptr, mShared, child,
                     node);
    parent.AddChild(std::move(component));
    const std::string name = child.getName().toStdString();
    if (!mShared.mComponents.emplace(name, &child).second)
        throw CException("Component " + name + " already found.", __FILE__, __LINE__);
}

std::unique_ptr<SmartComponent> UIBuilder::ComponentFactory(const rapidxml::xml_node<>& node, const std::string& tag,
                                                            const std::string& name, bool& buildChildren)
{
    if (!tag.empty())
    {
        if (const ComponentEntry* entry = FindComponentEntry(TagHash(tag)))
        {
            if (entry->creator == nullptr)
                return nullptr;
            return entry->creator(ComponentRequest{node, tag, name, *this, buildChildren});
        }
    }
    std::unique_ptr<SmartComponent> result;
    if (CreateSliderComponent(result, node, tag, name))
    {
        buildChildren = false;
        return result;
    }
    if (HasOwnWidgets(mInstrumentName))
        return CreateInstrumentSpecificComponent(node, name, buildChildren);
    return CreateSpecificComponent(node, name);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
