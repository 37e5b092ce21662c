// The actions' tags and their creators.
#include "Actions/ActionEntries.h"

#include "Actions/ABComparison.h"
#include "Actions/AnimatedLayout.h"
#include "Actions/Animation.h"
#include "Actions/ClickAndDragSelector.h"
#include "Actions/ComponentAnimator.h"
#include "Animation/ComponentFlasher.h"
#include "Actions/CopySelector.h"
#include "Actions/DataDispatcher.h"
#include "Actions/DiscreteConstantConverter.h"
#include "Actions/DiscreteParamConverter.h"
#include "Actions/EnvelopePanelManager.h"
#include "Actions/EnvelopeTabbedGroup.h"
#include "Actions/ExclusiveComboboxValue.h"
#include "Actions/Expression.h"
#include "Actions/FilePathFormatter.h"
#include "Actions/FunctionGenerator.h"
#include "Actions/GroupDispatcher.h"
#include "Actions/GroupVoiceManager.h"
#include "Actions/KnobMover.h"
#include "Actions/Layout.h"
#include "Actions/LinkedComponentParamDispatcher.h"
#include "Actions/LocalPresetManager.h"
#include "Actions/ModulationManager.h"
#include "Actions/MouseBoundsScroll.h"
#include "Actions/MouseDispatcher.h"
#include "Actions/MsegPanelManager.h"
#include "Actions/MultiComponentListener.h"
#include "Actions/MultiEnvAutoZoom.h"
#include "Animation/MultipleStepComponentAnimator.h"
#include "Actions/ParamBlockModifier.h"
#include "Actions/ParamBlockSelector.h"
#include "Actions/ParamCopier.h"
#include "Actions/Positionner.h"
#include "Actions/RelativePositionner.h"
#include "Actions/ResizableTabbedGroup.h"
#include "Actions/ResizableTabbedGroupControlled.h"
#include "Actions/RidoPresetManager.h"
#include "Actions/SignalDispatcher.h"
#include "Actions/SlidingTabbedGroupControlled.h"
#include "Actions/TabbedGroup.h"
#include "Actions/TabbedGroupControlled.h"
#include "Actions/TabbedGroupControllers.h"
#include "Actions/UnisonPolyConstrainer.h"
#include "Actions/ViewLinkedControlled.h"
#include "Actions/ViewLinkedGroup.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/TagHash.h"
#include "Description/AttributeUtils.h"
#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "xml_tools.h"

#include <array>
#include <functional>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Actions {

namespace {

using DeclarativeUI::ActionEntry;
using DeclarativeUI::ActionRequest;
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::TagHash;
using DeclarativeUI::UIBuilder;
namespace BuilderSteps = DeclarativeUI::BuilderSteps;

// The builder's walk over an action's children, control nodes expanded.
auto ChildWalkerOf(UIBuilder& builder)
{
    // The walker holds the builder by reference and nothing else, so an action that keeps it may
    // call it only while the builder exists. The children reach the handler through
    // ProcessChildren, which is what expands the control nodes. An action that looped over the XML
    // itself would miss that expansion.
    return [&builder](const rapidxml::xml_node<>& node,
                      const std::function<void(const rapidxml::xml_node<>&)>& handler) {
        BuilderSteps::ProcessChildren(builder, node, {}, 0, handler);
    };
}

// The creators share one signature so that the rows of Entries can hold them side by side: the
// request brings the element, the title and the builder. The pointer that Create returns is
// converted to the listener base, and ownership goes to the caller.
std::unique_ptr<ISmartComponentListener> CreateSignalDispatcher(const ActionRequest& r)
{
    return Actions::SignalDispatcher::Create(r.node, r.title, r.builder.GetContext(), ChildWalkerOf(r.builder));
}

std::unique_ptr<ISmartComponentListener> CreateMouseDispatcher(const ActionRequest& r)
{
    // Unlike the signal dispatcher, this one is given no child walker, only the element, the title
    // and the shared context.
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
    // Names used here are looked up in Actions first and in JuceNorvaneLib next. The qualifier
    // settles which Layout is meant.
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
    // Only the first "default" child is looked at, and first_node gives null when there is none.
    const auto* defaultNode = r.node.first_node("default");
    std::unique_ptr<TabbedGroup> group;
    // The presence of the "param" attribute decides, not its value, which is not read here. A
    // default element with param="12" gives a TabbedGroupControlled; one without that attribute,
    // or no default element at all, gives a plain TabbedGroup. The null test has to come first
    // because the attribute is searched on that node.
    if (defaultNode != nullptr && FindXmlAttribute(defaultNode, "param") != nullptr)
        group = TabbedGroupControlled::Create(r.node, r.title, r.builder.GetContext());
    else
        group = TabbedGroup::Create(r.node, r.title, r.builder.GetContext());
    // The controllers are built against a finished group, so this has to follow the choice above.
    // The group is still owned here: if building a controller throws, the group is destroyed with
    // the local pointer and the caller receives nothing.
    BuildTabbedGroupControllers(r.builder, r.node, *group);
    return group;
}

std::unique_ptr<ISmartComponentListener> CreateFunctionGenerator(const ActionRequest& r)
{
    return FunctionGenerator::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateAnimation(const ActionRequest& r)
{
    // The animation takes its widget by reference, so the lookup has to yield one before Create is
    // called. The texts "component" and "animation" go along with the attribute to the lookup.
    SmartComponent* widget = r.builder.GetWidget(FindXmlAttribute(&r.node, "component"), "component", "animation", true);
    return Animation::Create(r.node, r.title, *widget, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateKnobMover(const ActionRequest& r)
{
    // The overlay is found in the same way as the widget of an animation, through the element's
    // "component" attribute, and is likewise handed over by reference.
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
    // The lambda below captures the builder through this local reference. It therefore refers to
    // the builder itself and not to the request, which need not outlive this call. The builder has
    // to outlive the constrainer's use of the lambda.
    UIBuilder& builder = r.builder;
    return UnisonPolyConstrainer::Create(r.node, r.title, builder.GetContext(), [&builder] {
        // The preset manager is asked for at each call instead of being captured once, so the
        // answer follows whatever manager the builder has at that moment. Having no manager counts
        // as not loading.
        IPresetManager* presets = builder.GetPresetManager();
        return presets != nullptr && presets->IsLoadingPreset();
    });
}

std::unique_ptr<ISmartComponentListener> CreateResizableTabbedGroup(const ActionRequest& r)
{
    // The same choice as in CreateTabbedGroup, made between the two resizable classes: a "param"
    // attribute on the first "default" child selects the controlled one. A change to the rule in
    // one creator has to be repeated in the other, since they share no code for it.
    const auto* defaultNode = r.node.first_node("default");
    std::unique_ptr<TabbedGroup> group;
    if (defaultNode != nullptr && FindXmlAttribute(defaultNode, "param") != nullptr)
        group = ResizableTabbedGroupControlled::Create(r.node, r.title, r.builder.GetContext());
    else
        group = ResizableTabbedGroup::Create(r.node, r.title, r.builder.GetContext());
    // As for the plain tab groups, the controllers need the group to exist already.
    BuildTabbedGroupControllers(r.builder, r.node, *group);
    return group;
}

std::unique_ptr<ISmartComponentListener> CreateSlidingTabbedGroup(const ActionRequest& r)
{
    // There is no choice of class here: the controlled class is built whether or not the default
    // names a parameter. The local keeps the concrete type, and the conversion to the listener
    // base happens only at the return.
    auto group = SlidingTabbedGroupControlled::Create(r.node, r.title, r.builder.GetContext());
    BuildTabbedGroupControllers(r.builder, r.node, *group);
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
        // The history is looked up at each call, so a preset manager that the builder gets after
        // this action was made is still found. Without a manager the getter returns null, which
        // ABComparison takes as having no undo history.
        IPresetManager* presets = builder.GetPresetManager();
        return presets != nullptr ? presets->GetUndoSystem() : nullptr;
    });
}

// Gives null both when the builder has no preset manager and when the manager itself returns no
// undo system, so callers cannot tell the two apart. Most creators below wrap it in a lambda to
// have it evaluated late; CreateParamBlockModifier calls it straight away.
IUndoSystem* UndoSystemOf(UIBuilder& builder)
{
    IPresetManager* presets = builder.GetPresetManager();
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

std::unique_ptr<ISmartComponentListener> CreateRidoPresetManager(const ActionRequest& r)
{
    UIBuilder& builder = r.builder;
    Actions::RidoPresetManager::Setup setup;
    // The setup mixes two kinds of values. The undo system and the loading state are callbacks
    // that ask the builder again at each use, while the samples folder and the instrument version
    // are read once, now, and do not follow later changes.
    setup.mUndo = [&builder] { return UndoSystemOf(builder); };
    setup.mIsLoadingPreset = [&builder] {
        IPresetManager* presets = builder.GetPresetManager();
        return presets != nullptr && presets->IsLoadingPreset();
    };
    setup.mSamplesFolder = builder.GetSamplesFolderPath();
    // The version is set only when there is both a preset manager and a parameter wrapper on it.
    // Otherwise the field keeps the value that a new Setup gives it. The order of the tests
    // matters, as the wrapper is reached through the manager.
    if (IPresetManager* presets = builder.GetPresetManager(); presets != nullptr && presets->mPresetParamWrapper)
        setup.mInstrumentVersion = presets->mPresetParamWrapper->GetInstrumentVersion(0);
    // The setup is moved from here, so nothing may read it after this call.
    return Actions::RidoPresetManager::Create(r.node, r.title, builder.GetContext(), ChildWalkerOf(builder),
                                              std::move(setup));
}

std::unique_ptr<ISmartComponentListener> CreateCopySelector(const ActionRequest& r)
{
    UIBuilder& builder = r.builder;
    // The selector receives a getter and not the undo system itself, so the system is found when
    // the getter is called and may be null then.
    return Actions::CopySelector::Create(r.node, r.title, builder.GetContext(),
                                         [&builder] { return UndoSystemOf(builder); });
}

std::unique_ptr<ISmartComponentListener> CreateParamBlockSelector(const ActionRequest& r)
{
    return Actions::ParamBlockSelector::Create(r.node, r.title, r.builder.GetContext(), ChildWalkerOf(r.builder));
}

std::unique_ptr<ISmartComponentListener> CreateParamBlockModifier(const ActionRequest& r)
{
    // Here the undo system itself is passed, as it stands when the action is made. If the builder
    // has no preset manager yet, the modifier receives null, and a manager that comes later does
    // not change that pointer.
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
    // A late lookup again: the manager may ask for the undo system repeatedly and gets the
    // builder's present one each time, or null.
    return Actions::ModulationManager::Create(r.node, r.title, builder.GetContext(),
                                              [&builder] { return UndoSystemOf(builder); });
}

std::unique_ptr<ISmartComponentListener> CreateLocalPresetManager(const ActionRequest& r)
{
    // The preset manager is taken by reference further down, so a null one has to be refused
    // first. The exception carries the action's title, which tells which element of the
    // description failed. The builder itself is passed on, where most creators pass only its
    // context.
    IPresetManager* presetManager = r.builder.GetPresetManager();
    if (presetManager == nullptr)
        throw CException(r.title + ": a local preset manager needs the instrument's preset manager.", __FILE__,
                         __LINE__);
    return Actions::LocalPresetManager::Create(r.node, r.title, *presetManager, r.builder);
}

// A parameter's converter whose destination is on a page still to be made connects to it once the
// page is made, and hands it the parameter's present conversion then: the page waits. False when
// the destination is made (or none waits).
bool ConnectWhenDestinationIsMade(DeclarativeUI::SShared& shared, DiscreteParamConverter& converter,
                                  const std::string& name, const std::string& destination, const std::string& slot)
{
    using DeclarativeUI::PagesBuiltWhenShown;
    // When no description is being built there is no page to wait for. False sends the caller on
    // to the immediate connection.
    if (PagesBuiltWhenShown::BuildingDescription() == nullptr)
        return false;
    // Null means that no unbuilt page holds this destination, so it can be connected now.
    const juce::Component* waiting = PagesBuiltWhenShown::PageHolding(&shared, destination);
    if (waiting == nullptr)
        return false;
    // The strings are copied into the callback because the caller passes temporaries that are gone
    // by the time the page is made. The converter is captured by reference: it stays at the same
    // address when its unique_ptr is handed on, but it has to be alive when the page is built.
    PagesBuiltWhenShown::AfterBuilt(*waiting, [&shared, &converter, name, destination, slot] {
        try
        {
            // An unknown slot is turned into an exception only to reach the handler below. By now
            // the creator has long returned, so the failure is logged and the page's building goes
            // on, whereas an immediate connection that fails throws to the caller of the creator.
            if (!converter.ConnectDestination(*shared.GetSlots(destination), slot))
                throw CException("no slot " + slot + " on " + destination, __FILE__, __LINE__);
            // The source was connected earlier, so conversions may have taken place while the
            // destination did not exist. Converting the current index again brings the new slot up
            // to date. This has to follow the connection, or the slot would miss it too.
            converter.Convert(converter.GetCurrentIndex());
        }
        catch (const std::exception& e)
        {
            NORVANE_LOG("gui", CLog::Error, "[XML] Discrete converter (" + name + ") not connected: " + e.what());
        }
    });
    // True tells the caller that the connection is arranged and must not be attempted now.
    return true;
}

// The parameter converter with the flag, else the constant converter for exactly
// "discrete_constant_converter" and the signal converter for any other tag; then its "signal"/"src"
// source and its "slot"/"dest" destination are connected. Throws CException when a connection fails.
std::unique_ptr<ISmartComponentListener> CreateDiscreteConverter(const ActionRequest& r, bool isParamConverter)
{
    UIBuilder& builder = r.builder;
    DeclarativeUI::SShared& shared = builder.GetContext();
    // This walk passes "child" to ProcessChildren, which ChildWalkerOf does not, so the two
    // walkers are not interchangeable. It also refers to the builder and is valid only as long as
    // the builder is.
    const DiscreteSignalConverter::ChildWalker walker = [&builder](const rapidxml::xml_node<>& parent,
                                                                   const std::function<void(const rapidxml::xml_node<>&)>& visit) {
        BuilderSteps::ProcessChildren(builder, parent, "child", 0, visit);
    };
    std::unique_ptr<DiscreteSignalConverter> converter;
    // The flag is tested before the tag, so the tag matters only for the two other converters,
    // which share one creator. For example, "discrete_constant_converter" with the flag false
    // gives the constant converter, and "discrete_signal_converter" falls through to the last
    // branch. The name is compared with its explicit size because rapidxml can be told not to
    // terminate its strings.
    if (isParamConverter)
        converter = DiscreteParamConverter::Create(r.node, r.title, shared, walker);
    else if (std::string_view(r.node.name(), r.node.name_size()) == "discrete_constant_converter")
        converter = DiscreteConstantConverter::Create(r.node, r.title, shared, walker);
    else
        converter = DiscreteSignalConverter::Create(r.node, r.title, shared, walker);

    std::string signal, source;
    // The call fills in the signal and source names and returns the object to connect to. A null
    // result means no connection is made, and the converter is kept without a source. A refused
    // connection throws, and the converter is destroyed with its local pointer.
    if (DeclarativeUI::Signals* signals = XMLUtils::GetConnectorSource(shared, r.node, signal, source))
        if (!converter->ConnectSource(*signals, signal))
            throw CException("Cannot connect signal " + signal + " from component (" + source
                                 + ") to discrete converter (" + r.title + ")",
                             __FILE__, __LINE__);
    // Only a parameter converter can wait for its destination, because the later catch-up relies
    // on its current index. The others go straight to the immediate connection below.
    if (auto* paramConverter = dynamic_cast<DiscreteParamConverter*>(converter.get()))
    {
        const auto* destAttribute = FindXmlAttribute(&r.node, "dest");
        const auto* slotAttribute = FindXmlAttribute(&r.node, "slot");
        // Both attributes have to be present before their values are read, and the tests run in
        // that order. Constants are resolved first so that the page is searched for the real
        // destination name. The qualified call selects BasicShared's own ResolveConstants, even
        // where SShared overrides or hides it.
        if (destAttribute != nullptr && slotAttribute != nullptr
            && ConnectWhenDestinationIsMade(shared, *paramConverter, r.title,
                                            shared.BasicShared::ResolveConstants({destAttribute->value(), destAttribute->value_size()}),
                                            shared.BasicShared::ResolveConstants({slotAttribute->value(), slotAttribute->value_size()})))
            return converter;
    }
    std::string slot, destination;
    // Reached when the destination does not have to wait. As with the source, null leaves the
    // converter without a destination, and a slot that refuses the connection throws.
    if (DeclarativeUI::Slots* slots = XMLUtils::GetConnectorDestination(shared, r.node, slot, destination))
        if (!converter->ConnectDestination(*slots, slot))
            throw CException("Cannot connect discrete converter (" + r.title + ") to slot " + slot
                                 + " for component (" + destination + ")",
                             __FILE__, __LINE__);
    return converter;
}

std::unique_ptr<ISmartComponentListener> CreateDiscreteSignalConverter(const ActionRequest& r)
{
    // Serves two tags of the table. The element's name, not this flag, then separates the constant
    // converter from the signal converter.
    return CreateDiscreteConverter(r, false);
}

std::unique_ptr<ISmartComponentListener> CreateDiscreteParamConverter(const ActionRequest& r)
{
    return CreateDiscreteConverter(r, true);
}

std::unique_ptr<ISmartComponentListener> CreateLinkedComponentParamDispatcher(const ActionRequest& r)
{
    return Actions::LinkedComponentParamDispatcher::Create(r.node, r.title, r.builder.GetContext());
}

std::unique_ptr<ISmartComponentListener> CreateParamCopier(const ActionRequest& r)
{
    // The preset manager goes along as a pointer that may be null; unlike for the local preset
    // manager, its absence is not refused here.
    return Actions::ParamCopier::Create(r.node, r.title, r.builder.GetContext(), r.builder.GetPresetManager());
}

std::unique_ptr<ISmartComponentListener> CreateViewLinked(const ActionRequest& r)
{
    // The two linked views share the CreateVL template and differ only in the class given to it.
    // The preset manager comes before the context in its arguments.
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
    // No call to BuildTabbedGroupControllers follows here, unlike in the other tab group creators.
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
    // The same requirement as for the local preset manager: the manager is passed by reference, so
    // a missing one ends the creation with an exception that names the action.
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
    // The null returned afterwards is the normal result of this creator and not a failure, so code
    // that runs the creators of the table has to accept a null listener.
    r.builder.GetAccessibilityLayersManager().LoadAttributes(r.node, r.title, r.builder.GetContext(), {}, 0,
                                                             ChildWalkerOf(r.builder));
    return nullptr;
}

} // namespace

// The table is a static constant, so the returned span refers to storage that lasts for the whole
// program, and callers may keep it. A new action needs a creator above and a row here; without the
// row its tag is not found in this table.
std::span<const ActionEntry> Entries()
{
    // The class each tag builds is named beside it.
    static constexpr auto kEntries = std::to_array<ActionEntry>({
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
    {TagHash("param_copier"), CreateParamCopier}, // ParamCopier
    {TagHash("positionner"), CreatePositionner},
    {TagHash("relative-positionner"), CreateRelativePositionner},
    {TagHash("resizable_tabbed_group"), CreateResizableTabbedGroup}, // ResizableTabbedGroupControlledorResizableTabbedGroup
    {TagHash("signal_dispatcher"), CreateSignalDispatcher},
    {TagHash("sliding_tabbed_group"), CreateSlidingTabbedGroup},
    {TagHash("tabbed_group"), CreateTabbedGroup}, // TabbedGroupControlledorTabbedGroup
    {TagHash("unisonpolyconstrainer"), CreateUnisonPolyConstrainer},
    {TagHash("view_linked"), CreateViewLinked}, // ViewLinked
    {TagHash("view_linked_controlled"), CreateViewLinkedControlled}, // ViewLinkedControlled
    {TagHash("view_linked_group"), CreateViewLinkedGroup}, // ViewLinkedGroup
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Actions
