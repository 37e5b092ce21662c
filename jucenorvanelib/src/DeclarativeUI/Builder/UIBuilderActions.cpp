// Actions elements: the action tags, registration of actions, and the connection elements.
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"

#include "Actions/ABComparison.h"
#include "Actions/AnimatedLayout.h"
#include "Actions/Animation.h"
#include "Actions/ClickAndDragSelector.h"
#include "Actions/ComponentAnimator.h"
#include "Actions/ComponentFlasher.h"
#include "Actions/CopySelector.h"
#include "Actions/DataDispatcher.h"
#include "Actions/EnvelopePanelManager.h"
#include "Actions/EnvelopeTabbedGroup.h"
#include "Actions/FunctionGenerator.h"
#include "Actions/KnobMover.h"
#include "Actions/GroupDispatcher.h"
#include "Actions/GroupVoiceManager.h"
#include "Actions/Layout.h"
#include "Actions/LocalPresetManager.h"
#include "Actions/ModulationManager.h"
#include "Actions/MouseBoundsScroll.h"
#include "Actions/MouseDispatcher.h"
#include "Actions/MsegPanelManager.h"
#include "Actions/MultiComponentListener.h"
#include "Actions/MultiEnvAutoZoom.h"
#include "Actions/MultipleStepComponentAnimator.h"
#include "Actions/ParamBlockModifier.h"
#include "Actions/ParamBlockSelector.h"
#include "Actions/Positionner.h"
#include "Actions/RelativePositionner.h"
#include "Actions/ResizableTabbedGroup.h"
#include "Actions/ResizableTabbedGroupControlled.h"
#include "Actions/RidoPresetManager.h"
#include "Actions/SignalDispatcher.h"
#include "Actions/SlidingTabbedGroupControlled.h"
#include "Actions/TabbedGroup.h"
#include "Actions/TabbedGroupControlled.h"
#include "Actions/UnisonPolyConstrainer.h"
#include "Actions/ExclusiveComboboxValue.h"
#include "Actions/Expression.h"
#include "Actions/FilePathFormatter.h"
#include "Actions/LinkedComponentParamDispatcher.h"
#include "Actions/ParamCopier.h"
#include "Actions/ViewLinkedControlled.h"
#include "Actions/ViewLinkedGroup.h"
#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/TagHash.h"
#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/ParamChangedNotifier.h"
#include "Widgets/Tutorials/TutorialAction.h"
#include "XMLUtils.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

struct ActionRequest
{
    const rapidxml::xml_node<>& node;
    const std::string& title;
    UIBuilder& builder;
};

using ActionCreator = std::unique_ptr<ISmartComponentListener> (*)(const ActionRequest&);

std::unique_ptr<ISmartComponentListener> CreateTutorialAction(const ActionRequest& r)
{
    return Widgets::Tutorials::TutorialAction::Create(r.node, r.title, r.builder.GetPresetManager(),
                                                       r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateParamChangedNotifier(const ActionRequest& r)
{
    return Widgets::ParamChangedNotifier::Create(r.node, r.title, r.builder.GetContext());
}

// The builder's walk over an action's children, control nodes expanded.
auto ChildWalkerOf(UIBuilder& builder)
{
    return [&builder](const rapidxml::xml_node<>& node,
                      const std::function<void(const rapidxml::xml_node<>&)>& handler) {
        BuilderSteps::ProcessChildren(builder, node, {}, 0, handler);
    };
}

std::unique_ptr<ISmartComponentListener> CreateSignalDispatcher(const ActionRequest& r)
{
    return Actions::SignalDispatcher::Create(r.node, r.title, r.builder.GetContext(), ChildWalkerOf(r.builder));
}

std::unique_ptr<ISmartComponentListener> CreateMouseDispatcher(const ActionRequest& r)
{
    return Actions::MouseDispatcher::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateMultiComponentListener(const ActionRequest& r)
{
    return Actions::MultiComponentListener::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreatePositionner(const ActionRequest& r)
{
    return Actions::Positionner::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateRelativePositionner(const ActionRequest& r)
{
    return Actions::RelativePositionner::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateDataDispatcher(const ActionRequest& r)
{
    return Actions::DataDispatcher::Create(r.node, r.title, r.builder.GetContext(), ChildWalkerOf(r.builder));
}

std::unique_ptr<ISmartComponentListener> CreateLayout(const ActionRequest& r)
{
    return JuceNorvaneLib::Layout::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateAnimatedLayout(const ActionRequest& r)
{
    return AnimatedLayout::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateComponentAnimator(const ActionRequest& r)
{
    return ComponentAnimator::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateMultipleStepComponentAnimator(const ActionRequest& r)
{
    return MultipleStepComponentAnimator::Create(r.node, r.title, r.builder.GetContext());
}

// A group whose default names a parameter follows that parameter.
std::unique_ptr<ISmartComponentListener> CreateTabbedGroup(const ActionRequest& r)
{
    const auto* defaultNode = r.node.first_node("default");
    std::unique_ptr<TabbedGroup> group;
    if (defaultNode != nullptr && FindXmlAttribute(defaultNode, "param") != nullptr)
        group = TabbedGroupControlled::Create(r.node, r.title, r.builder.GetContext());
    else
        group = TabbedGroup::Create(r.node, r.title, r.builder.GetContext());
    r.builder.BuildTabbedGroupActions(r.node, *group);
    return group;
}

std::unique_ptr<ISmartComponentListener> CreateFunctionGenerator(const ActionRequest& r)
{
    return FunctionGenerator::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateAnimation(const ActionRequest& r)
{
    SmartComponent* widget = r.builder.GetWidget(FindXmlAttribute(&r.node, "component"), "component", "animation", true);
    return Animation::Create(r.node, r.title, *widget, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateKnobMover(const ActionRequest& r)
{
    SmartComponent* overlay =
        r.builder.GetWidget(FindXmlAttribute(&r.node, "component"), "component", "knob-mover", true);
    return KnobMover::Create(r.node, r.title, *overlay, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateMsegPanelManager(const ActionRequest& r)
{
    return MsegPanelManager::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateUnisonPolyConstrainer(const ActionRequest& r)
{
    UIBuilder& builder = r.builder;
    return UnisonPolyConstrainer::Create(r.node, r.title, builder.GetContext(), [&builder] {
        IPresetManager* presets = builder.GetPresetManager();
        return presets != nullptr && presets->IsLoadingPreset();
    });
}

std::unique_ptr<ISmartComponentListener> CreateResizableTabbedGroup(const ActionRequest& r)
{
    const auto* defaultNode = r.node.first_node("default");
    std::unique_ptr<TabbedGroup> group;
    if (defaultNode != nullptr && FindXmlAttribute(defaultNode, "param") != nullptr)
        group = ResizableTabbedGroupControlled::Create(r.node, r.title, r.builder.GetContext());
    else
        group = ResizableTabbedGroup::Create(r.node, r.title, r.builder.GetContext());
    r.builder.BuildTabbedGroupActions(r.node, *group);
    return group;
}

std::unique_ptr<ISmartComponentListener> CreateSlidingTabbedGroup(const ActionRequest& r)
{
    auto group = SlidingTabbedGroupControlled::Create(r.node, r.title, r.builder.GetContext());
    r.builder.BuildTabbedGroupActions(r.node, *group);
    return group;
}

std::unique_ptr<ISmartComponentListener> CreateComponentFlasher(const ActionRequest& r)
{
    return ComponentFlasher::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateABComparison(const ActionRequest& r)
{
    UIBuilder& builder = r.builder;
    return ABComparison::Create(r.node, r.title, builder.GetContext(), [&builder]() -> IUndoSystem* {
        IPresetManager* presets = builder.GetPresetManager();
        return presets != nullptr ? presets->GetUndoSystem() : nullptr;
    });
}

IUndoSystem* UndoSystemOf(UIBuilder& builder)
{
    IPresetManager* presets = builder.GetPresetManager();
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

std::unique_ptr<ISmartComponentListener> CreateRidoPresetManager(const ActionRequest& r)
{
    UIBuilder& builder = r.builder;
    Actions::RidoPresetManager::Setup setup;
    setup.mUndo = [&builder] { return UndoSystemOf(builder); };
    setup.mIsLoadingPreset = [&builder] {
        IPresetManager* presets = builder.GetPresetManager();
        return presets != nullptr && presets->IsLoadingPreset();
    };
    setup.mSamplesFolder = builder.GetSamplesFolderPath();
    if (IPresetManager* presets = builder.GetPresetManager(); presets != nullptr && presets->mPresetParamWrapper)
        setup.mInstrumentVersion = presets->mPresetParamWrapper->GetInstrumentVersion(0);
    return Actions::RidoPresetManager::Create(r.node, r.title, builder.GetContext(), ChildWalkerOf(builder),
                                              std::move(setup));
}

std::unique_ptr<ISmartComponentListener> CreateCopySelector(const ActionRequest& r)
{
    UIBuilder& builder = r.builder;
    return Actions::CopySelector::Create(r.node, r.title, builder.GetContext(),
                                         [&builder] { return UndoSystemOf(builder); });
}

std::unique_ptr<ISmartComponentListener> CreateParamBlockSelector(const ActionRequest& r)
{
    return Actions::ParamBlockSelector::Create(r.node, r.title, r.builder.GetContext(), ChildWalkerOf(r.builder));
}

std::unique_ptr<ISmartComponentListener> CreateParamBlockModifier(const ActionRequest& r)
{
    return Actions::ParamBlockModifier::Create(r.node, r.title, r.builder.GetContext(), UndoSystemOf(r.builder),
                                               ChildWalkerOf(r.builder));
}

std::unique_ptr<ISmartComponentListener> CreateGroupDispatcher(const ActionRequest& r)
{
    return Actions::GroupDispatcher::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateModulationManager(const ActionRequest& r)
{
    UIBuilder& builder = r.builder;
    return Actions::ModulationManager::Create(r.node, r.title, builder.GetContext(),
                                              [&builder] { return UndoSystemOf(builder); });
}

std::unique_ptr<ISmartComponentListener> CreateLocalPresetManager(const ActionRequest& r)
{
    IPresetManager* presetManager = r.builder.GetPresetManager();
    if (presetManager == nullptr)
        throw CException(r.title + ": a local preset manager needs the instrument's preset manager.", __FILE__,
                         __LINE__);
    return Actions::LocalPresetManager::Create(r.node, r.title, *presetManager, r.builder);
}

std::unique_ptr<ISmartComponentListener> CreateDiscreteSignalConverter(const ActionRequest& r)
{
    return r.builder.BuildDiscreteConverter(r.node, r.title, false);
}

std::unique_ptr<ISmartComponentListener> CreateDiscreteParamConverter(const ActionRequest& r)
{
    return r.builder.BuildDiscreteConverter(r.node, r.title, true);
}

std::unique_ptr<ISmartComponentListener> CreateLinkedComponentParamDispatcher(const ActionRequest& r)
{
    return Actions::LinkedComponentParamDispatcher::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateParamCopier(const ActionRequest& r)
{
    return Actions::ParamCopier::Create(r.node, r.title, r.builder.GetContext(), r.builder.GetPresetManager());
}

std::unique_ptr<ISmartComponentListener> CreateViewLinked(const ActionRequest& r)
{
    return Actions::CreateVL<Actions::ViewLinked>(r.node, r.title, r.builder.GetPresetManager(), r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateViewLinkedControlled(const ActionRequest& r)
{
    return Actions::CreateVL<Actions::ViewLinkedControlled>(r.node, r.title, r.builder.GetPresetManager(),
                                                            r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateViewLinkedGroup(const ActionRequest& r)
{
    return Actions::ViewLinkedGroup::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateEnvelopePanelManager(const ActionRequest& r)
{
    return Actions::EnvelopePanelManager::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateEnvelopeTabbedGroup(const ActionRequest& r)
{
    return Actions::EnvelopeTabbedGroup::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateMouseBoundsScroll(const ActionRequest& r)
{
    return Actions::MouseBoundsScroll::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateMultiEnvAutoZoom(const ActionRequest& r)
{
    return Actions::MultiEnvAutoZoom::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateFilePathFormatter(const ActionRequest& r)
{
    return Actions::FilePathFormatter::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateExclusiveComboboxValue(const ActionRequest& r)
{
    return Actions::ExclusiveComboboxValue::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateExpression(const ActionRequest& r)
{
    return Actions::Expression::Create(r.node, r.title, r.builder.GetContext(), ChildWalkerOf(r.builder));
}

std::unique_ptr<ISmartComponentListener> CreateClickAndDragSelector(const ActionRequest& r)
{
    return Actions::ClickAndDragSelector::Create(r.node, r.title, r.builder.GetContext(), ChildWalkerOf(r.builder));
}

std::unique_ptr<ISmartComponentListener> CreateGroupVoiceManager(const ActionRequest& r)
{
    IPresetManager* presetManager = r.builder.GetPresetManager();
    if (presetManager == nullptr)
        throw CException(r.title + ": a voice group manager needs the instrument's preset manager.", __FILE__,
                         __LINE__);
    return Actions::GroupVoiceManager::Create(r.node, r.title, *presetManager, r.builder.GetContext(),
                                              ChildWalkerOf(r.builder));
}

// A layer is no action of its own: its declaration goes to the builder's layer manager, which makes
// the layers once the whole interface exists.
std::unique_ptr<ISmartComponentListener> CreateAccessibilityLayer(const ActionRequest& r)
{
    r.builder.GetAccessibilityLayersManager().LoadAttributes(r.node, r.title, r.builder.GetContext(), {}, 0,
                                                             ChildWalkerOf(r.builder));
    return nullptr;
}

struct ActionEntry
{
    std::int64_t hash;
    ActionCreator creator;
};

// Every action tag; a null creator is an action this program does not have yet, refused like an
// unknown tag. The class each tag builds is named beside it.
constexpr auto kActionEntries = std::to_array<ActionEntry>({
    {TagHash("abcomparison"), CreateABComparison},
    {TagHash("accessibilitylayer"), CreateAccessibilityLayer}, // a layer of the accessibility-layer manager
    {TagHash("animated-layout"), CreateAnimatedLayout},
    {TagHash("animation"), CreateAnimation},
    {TagHash("click_and_drag_selector"), CreateClickAndDragSelector}, // ClickAndDragSelector
    {TagHash("component-animator"), CreateComponentAnimator},
    {TagHash("component-flasher"), CreateComponentFlasher},
    {TagHash("copyselector"), CreateCopySelector}, // CopySelector
    {TagHash("data_dispatcher"), CreateDataDispatcher},
    {TagHash("discrete_constant_converter"), CreateDiscreteSignalConverter}, // DiscreteConstantConverter
    {TagHash("discrete_param_converter"), CreateDiscreteParamConverter}, // DiscreteParamConverter
    {TagHash("discrete_signal_converter"), CreateDiscreteSignalConverter}, // DiscreteSignalConverter
    {TagHash("env_tabbed_group"), CreateEnvelopeTabbedGroup}, // EnvelopeTabbedGroup
    {TagHash("envelopepanelmanager"), CreateEnvelopePanelManager}, // EnvelopePanelManager
    {TagHash("exclusive_combobox"), CreateExclusiveComboboxValue}, // ExclusiveComboboxValue
    {TagHash("expression"), CreateExpression}, // Expression
    {TagHash("file-path-formatter"), CreateFilePathFormatter}, // FilePathFormatter
    {TagHash("function-generator"), CreateFunctionGenerator},
    {TagHash("group_dispatcher"), CreateGroupDispatcher},
    {TagHash("groupvoicemanager"), CreateGroupVoiceManager}, // GroupVoiceManager
    {TagHash("knob-mover"), CreateKnobMover}, // KnobMover
    {TagHash("layout"), CreateLayout},
    {TagHash("linkedcompparamdispatcher"), CreateLinkedComponentParamDispatcher}, // LinkedComponentParamDispatcher
    {TagHash("localpresetmanager"), CreateLocalPresetManager},
    {TagHash("rido_preset_manager"), CreateRidoPresetManager}, // RidoPresetManager
    {TagHash("modulationmanager"), CreateModulationManager}, // ModulationManager
    {TagHash("mouse_dispatcher"), CreateMouseDispatcher},
    {TagHash("mouseboundsscroll"), CreateMouseBoundsScroll}, // MouseBoundsScroll
    {TagHash("ms-component-animator"), CreateMultipleStepComponentAnimator},
    {TagHash("msegpanelmanager"), CreateMsegPanelManager},
    {TagHash("multicomponentlistener"), CreateMultiComponentListener},
    {TagHash("multienvautozoom"), CreateMultiEnvAutoZoom}, // MultiEnvAutoZoom
    {TagHash("param_block_modifier"), CreateParamBlockModifier},
    {TagHash("param_block_selector"), CreateParamBlockSelector},
    {TagHash("param_changed_notifier"), CreateParamChangedNotifier},
    {TagHash("param_copier"), CreateParamCopier}, // ParamCopier
    {TagHash("positionner"), CreatePositionner},
    {TagHash("relative-positionner"), CreateRelativePositionner},
    {TagHash("resizable_tabbed_group"), CreateResizableTabbedGroup}, // ResizableTabbedGroupControlledorResizableTabbedGroup
    {TagHash("signal_dispatcher"), CreateSignalDispatcher},
    {TagHash("sliding_tabbed_group"), CreateSlidingTabbedGroup},
    {TagHash("tabbed_group"), CreateTabbedGroup}, // TabbedGroupControlledorTabbedGroup
    {TagHash("tuto_action"), CreateTutorialAction}, // TutorialAction
    {TagHash("unisonpolyconstrainer"), CreateUnisonPolyConstrainer},
    {TagHash("view_linked"), CreateViewLinked}, // ViewLinked
    {TagHash("view_linked_controlled"), CreateViewLinkedControlled}, // ViewLinkedControlled
    {TagHash("view_linked_group"), CreateViewLinkedGroup}, // ViewLinkedGroup
});

static_assert(kActionEntries.size() == 47);

const ActionEntry* FindActionEntry(std::int64_t hash)
{
    const auto it = std::find_if(kActionEntries.begin(), kActionEntries.end(),
                                 [hash](const ActionEntry& e) { return e.hash == hash; });
    return it == kActionEntries.end() ? nullptr : &*it;
}

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string_view NameOf(const rapidxml::xml_node<>& node)
{
    return {node.name(), node.name_size()};
}

std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

bool ParseBool(std::string_view text, std::string_view element, std::string_view attribute)
{
    return ParseXmlBool(text, element, attribute);
}

} // namespace

bool UIBuilder::BuildActionsNode(const rapidxml::xml_node<>& node)
{
    mLayouts.clear();
    BuilderSteps::ProcessChildren(*this, node, {}, BuilderSteps::kMirrorLoopValues,
                                  [this](const rapidxml::xml_node<>& child) { BuildActionChild(child); });
    return true;
}

void UIBuilder::BuildActionChild(const rapidxml::xml_node<>& node)
{
    std::string tag(NameOf(node));
    if (tag == "actions")
    {
        BuildActionsNode(node);
        return;
    }
    if (mShared.mRecordUsedComponents)
        mShared.mUsedComponents.insert(tag);
    const std::int64_t start = NowMicros();
    if (mShared.mHost != SShared::Host::Editor && mInstrumentName == "Ostrel" && tag == "sliding_tabbed_group")
        tag = "tabbed_group";
    if (tag == "connect")
        BuildConnect(node);
    else if (tag == "multi_connect")
        BuildMultiConnect(node);
    else
    {
        const auto* titleAttribute = FindXmlAttribute(&node, "title");
        XMLUtils::CheckRequiredAttribute(titleAttribute, __FILE__, __LINE__, "title");
        const std::string title = ResolveName(ValueOf(*titleAttribute));
        Log().Log("gui", CLog::Notice, "[XML] Add actions " + tag + " (" + title + ")");
        const ActionEntry* entry = FindActionEntry(TagHash(tag));
        std::unique_ptr<ISmartComponentListener> action;
        if (entry == nullptr)
            action = BuildCustomAction(node, title);
        else if (entry->creator != nullptr)
            action = entry->creator(ActionRequest{node, title, *this});
        if (action == nullptr)
        {
            if (tag != "tuto_action" && tag != "accessibilitylayer")
                throw CException("Actions - Node not existing " + tag + " title = " + title, __FILE__, __LINE__);
        }
        else
            RegisterAction(std::move(action), title);
    }
    mActionBuildTimes[tag] += static_cast<std::int32_t>(NowMicros() - start);
}

void UIBuilder::BuildTabbedGroupActions(const rapidxml::xml_node<>& node, TabbedGroup& group)
{
    const auto required = [this](std::string_view name) {
        return GetRequiredComponent(mShared, name, "tabbed_group", {});
    };
    const rapidxml::xml_node<>* defaultNode = nullptr;
    ProcessChildNodes(node, mShared, {}, [&](const rapidxml::xml_node<>& child) {
        const std::string_view tag = NameOf(child);
        if (tag == "default" && defaultNode == nullptr)
            defaultNode = &child;
        if (tag != "controller")
            return;
        Widgets::ButtonBase* button = nullptr;
        if (const auto* control = FindXmlAttribute(&child, "control"))
        {
            SmartComponent* widget = GetWidget(control, "control", "controller", true);
            button = dynamic_cast<Widgets::ButtonBase*>(widget);
            if (button == nullptr)
                throw CException("Controller (" + ResolveName(ValueOf(*control)) + ") on group "
                                     + group.GetListenerName() + " should be a ButtonBase object (button, ibutton)",
                                 __FILE__, __LINE__);
        }
        std::vector<SmartComponent*> pages;
        for (const auto* a = child.first_attribute("component"); a != nullptr; a = a->next_attribute("component"))
        {
            std::vector<std::string> names;
            stlutils::SplitString(ResolveName(ValueOf(*a)), names, ",");
            for (const std::string& page : names)
                if (!page.empty())
                    pages.push_back(required(page));
        }
        SmartComponent* off = nullptr;
        if (const auto* offAttribute = FindXmlAttribute(&child, "component_off"))
            off = required(ResolveName(ValueOf(*offAttribute)));
        group.AddConnection(button, pages, off);
    });
    if (defaultNode == nullptr)
        return;
    const bool setActive = group.GetOptions().setActiveOnShow;
    if (const auto* component = FindXmlAttribute(defaultNode, "component"))
    {
        SmartComponent* shown = required(ResolveName(ValueOf(*component)));
        const auto& entries = group.GetEntries();
        if (entries.size() == 1)
            group.SetToggleActive(shown != group.GetOffComponent());
        else if (setActive)
            for (std::size_t j = 0; j < entries.size(); ++j)
                if (std::find(entries[j].pages.begin(), entries[j].pages.end(), shown) != entries[j].pages.end())
                    group.TabbedGroup::SetActivePage(static_cast<int>(j), false);
        return;
    }
    const auto* idx = FindXmlAttribute(defaultNode, "idx");
    if (setActive)
        group.SetActivePage(idx != nullptr ? std::atoi(idx->value()) : -1, false);
}

void UIBuilder::RegisterAction(std::unique_ptr<ISmartComponentListener> action, const std::string& title)
{
    if (mShared.mComponents.contains(title))
        throw CException("Name already used for component " + title + ".", __FILE__, __LINE__);
    if (!mShared.mActions.emplace(title, action.get()).second)
        throw CException("ComponentListener " + title + " already found.", __FILE__, __LINE__);
    mOwnedActions.push_back(std::move(action));
}

// A connect element needs a source: without src and signal there is nothing to connect, and the
// element is refused by name rather than read through a null registry.
void UIBuilder::BuildConnect(const rapidxml::xml_node<>& node)
{
    const auto* src = FindXmlAttribute(&node, "src");
    const auto* signal = FindXmlAttribute(&node, "signal");
    if (mShared.mHost != SShared::Host::Editor && src != nullptr && IsHostOptionalComponent(ValueOf(*src)))
        return;
    const auto* slotAttribute = FindXmlAttribute(&node, "slot");
    const auto* destAttribute = FindXmlAttribute(&node, "dest");
    if (src == nullptr && signal == nullptr)
        throw CException("connect: no src and signal on the connection to slot "
                             + std::string(slotAttribute ? ValueOf(*slotAttribute) : std::string_view())
                             + " of " + std::string(destAttribute ? ValueOf(*destAttribute) : std::string_view()),
                         __FILE__, __LINE__);
    XMLUtils::CheckRequiredAttribute(src, __FILE__, __LINE__, "src", "connect");
    XMLUtils::CheckRequiredAttribute(signal, __FILE__, __LINE__, "signal", "connect");
    const std::string source = ResolveName(ValueOf(*src));
    const std::string signalName = ResolveName(ValueOf(*signal));
    XMLUtils::CheckRequiredAttribute(slotAttribute, __FILE__, __LINE__, "slot");
    XMLUtils::CheckRequiredAttribute(destAttribute, __FILE__, __LINE__, "dest");
    const std::string slot = ResolveName(ValueOf(*slotAttribute));
    const std::string dest = ResolveName(ValueOf(*destAttribute));
    const auto* subnameAttribute = FindXmlAttribute(&node, "subname");
    const bool subname = subnameAttribute != nullptr && ParseBool(ValueOf(*subnameAttribute), "connect", "subname");

    // A connection with an end on a page still to be made is made with that page.
    const juce::Component* waiting = PagesBuiltWhenShown::PageHolding(&mShared, source);
    if (waiting == nullptr && !subname && dest != "*")
        waiting = PagesBuiltWhenShown::PageHolding(&mShared, dest);
    if (waiting != nullptr && PagesBuiltWhenShown::BuildingDescription() != nullptr)
    {
        std::shared_ptr<const void> document = PagesBuiltWhenShown::BuildingDescription();
        PagesBuiltWhenShown::AfterBuilt(*waiting, [this, &node, document] {
            try
            {
                BuildConnect(node);
            }
            catch (const std::exception& e)
            {
                Log().Log("gui", CLog::Error, std::string("[XML] Connection not made: ") + e.what());
            }
        });
        return;
    }

    Signals& signals = *mShared.GetSignals(source);
    const auto fail = [&](const std::string& target) {
        throw CException("Cannot connect signal " + signalName + " from component  (" + source + ") to slot " + slot
                             + " for component (" + target + ")",
                         __FILE__, __LINE__);
    };
    if (!subname && dest != "*")
    {
        if (!SignalConnector(signals, *mShared.GetSlots(dest)).Connect(signalName, slot))
            fail(dest);
        return;
    }
    const auto matches = [&](const std::string& name) {
        return dest == "*" || dest.empty() || name.find(dest) != std::string::npos;
    };
    for (const auto& [name, component] : mShared.mComponents)
        if (component != nullptr && matches(name) && !SignalConnector(signals, *component).Connect(signalName, slot))
            fail(name);
    for (const auto& [title, action] : mShared.mActions)
    {
        auto* slots = dynamic_cast<Slots*>(action);
        if (slots != nullptr && matches(title) && slots->IsSlotRegistered(slot))
            SignalConnector(signals, *slots).Connect(signalName, slot);
    }
}

void UIBuilder::BuildMultiConnect(const rapidxml::xml_node<>& node)
{
    const auto* signalAttribute = FindXmlAttribute(&node, "signal");
    const auto* slotAttribute = FindXmlAttribute(&node, "slot");
    XMLUtils::CheckRequiredAttribute(signalAttribute, __FILE__, __LINE__, "signal");
    XMLUtils::CheckRequiredAttribute(slotAttribute, __FILE__, __LINE__, "slot");
    const std::string signalName = ResolveName(ValueOf(*signalAttribute));
    const std::string slot = ResolveName(ValueOf(*slotAttribute));
    const auto* selfAttribute = FindXmlAttribute(&node, "self_connection");
    const bool self = selfAttribute == nullptr || ParseBool(ValueOf(*selfAttribute), "multi_connect", "self_connection");

    std::vector<std::string> sources, destinations;
    for (auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = NameOf(*child);
        const auto* name = FindXmlAttribute(child, "name");
        if ((tag != "src" && tag != "dest") || name == nullptr)
            throw CException("[multi_connect] Unknown node " + std::string(tag) + ", or missing name attribute",
                             __FILE__, __LINE__);
        (tag == "src" ? sources : destinations).push_back(ResolveName(ValueOf(*name)));
    }
    if (sources.empty() || destinations.empty())
        throw CException("[multi_connect] Missing sources or destinations", __FILE__, __LINE__);
    for (const auto& s : sources)
        for (const auto& d : destinations)
        {
            if (!self && s == d)
                continue;
            Signals* signals = FindComponent(s);
            if (signals == nullptr)
                signals = dynamic_cast<Signals*>(FindAction(s));
            if (mShared.mHost != SShared::Host::Editor && IsHostOptionalComponent(s))
                return;
            if (signals == nullptr)
                throw CException("[multi_connect] Connector src (" + s + ") not found on component or listener",
                                 __FILE__, __LINE__);
            if (!SignalConnector(*signals, *mShared.GetSlots(d)).Connect(signalName, slot))
                throw CException("[multi_connect] Cannot connect signal " + signalName + " from component  (" + s
                                     + ") to slot " + slot + " for component (" + d + ")",
                                 __FILE__, __LINE__);
        }
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
