/*
 * Draws and maintains a patch in which each input parameter's value index names its source.
 * UpdateAfterChildrenLoading binds the jacks; from then on parameter changes, layout and jacks
 * showing or hiding lead to UpdateCable, which brings cable, plugs and notes in line with the
 * parameter. Input vectors share one index, the position in mInputParamIds, while output vectors
 * are indexed by value. Jacks on pages still to be built are held as waiting entries until
 * BindPage replaces them. A timer steps the physics and stops once the cables rest and the pointer
 * is still.
 */
#include "Widgets/CablesKeyboards/CableManager.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/ViewComp.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/CablesKeyboards/BoundParamIds.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableOutput.h"
#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <chrono>
#include <stdexcept>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/CableManager";
// A source that has no jack is plugged in grey.
constexpr std::uint32_t kNoJackColour = 0xFF9E9E9Eu;

// The line is passed in because __LINE__ used here would name this function for every refusal.
// Being noreturn, it lets callers use what they have just tested without an else branch.
[[noreturn]] void Refuse(const std::string& message, int line)
{
    throw CException("Cable Manager - " + message, kSource, line);
}

int RequiredInt(const rapidxml::xml_node<>& node, const char* attribute, const std::string& name)
{
    const rapidxml::xml_attribute<>* found = node.first_attribute(attribute);
    // The check has to precede the read below, since found is null when the attribute is absent.
    XMLUtils::CheckRequiredAttribute(found, kSource, __LINE__, attribute, name);
    return std::atoi(found->value());
}

// A decimal read in single precision, as the descriptions were written for.
void ReadNumber(const rapidxml::xml_node<>& node, const char* attribute, double& into)
{
    const rapidxml::xml_attribute<>* found = node.first_attribute(attribute);
    // An absent attribute leaves the caller's default in place.
    if (found == nullptr)
        return;
    try
    {
        // Going through float is deliberate: "0.1" arrives as about 0.10000000149, not as the
        // nearest double. Both exceptions of stof, for text that is no number and for a number out
        // of range, derive from logic_error and end in the refusal below.
        into = static_cast<double>(std::stof(found->value()));
    }
    catch (const std::logic_error&)
    {
        Refuse(std::string(node.first_attribute("title") != nullptr ? node.first_attribute("title")->value() : "")
                   + ": attribute " + attribute + " is no number: " + found->value(),
               __LINE__);
    }
}

Physics ReadPhysics(const rapidxml::xml_node<>& node, const std::string& name)
{
    Physics physics;
    ReadNumber(node, "gravity", physics.gravity);
    ReadNumber(node, "spring_damping", physics.springDamping);
    ReadNumber(node, "air_damping", physics.airDamping);
    ReadNumber(node, "spring_strength", physics.springStrength);
    ReadNumber(node, "delta_time", physics.deltaTime);
    if (const rapidxml::xml_attribute<>* finger = node.first_attribute("finger_active"))
        physics.fingerActive = ParseXmlBool(finger->value(), name, "finger_active");
    ReadNumber(node, "finger_size", physics.fingerSize);
    ReadNumber(node, "finger_strength", physics.fingerStrength);
    ReadNumber(node, "cable_tension", physics.cableTension);
    ReadNumber(node, "mass", physics.mass);
    // The values are judged together after the last one is read, so attributes left at their
    // defaults are checked along with the given ones.
    if (const std::string problem = physics.Problem(); !problem.empty())
        Refuse(name + ": " + problem, __LINE__);
    return physics;
}

// The manager's descendants by name, gathered in one walk: finding each jack with a search of the
// whole tree made binding quadratic in the jacks. Only the children a component lists as its own
// are entered, each level's before the levels below it, the first of a name kept, as the search
// finds them (the builder refuses a second component of a name).
class DescendantsByName
{
public:
    // The map holds plain pointers, so an instance is good only while the tree stays as it was
    // walked; the binding methods create one locally for a single pass.
    explicit DescendantsByName(const DeclarativeUI::SmartComponent& root) { Enter(root); }

    // The descendant named name; the tree's own search where the walk did not see it.
    DeclarativeUI::SmartComponent* Find(const DeclarativeUI::SmartComponent& root, const std::string& name) const
    {
        // The walk leaves out components under a parent that is no SmartComponent, and those that
        // their parent's own lookup does not return. The slower tree search is still tried for
        // them.
        DeclarativeUI::SmartComponent* found = FindWalked(name);
        return found != nullptr ? found : root.FindChild(name, true, 1);
    }

    // The descendant the walk saw by that name; null for none.
    DeclarativeUI::SmartComponent* FindWalked(const std::string& name) const
    {
        const auto found = mByName.find(name);
        return found != mByName.end() ? found->second : nullptr;
    }

private:
    // Siblings are entered before the walk descends, but it then finishes one child's whole
    // subtree before starting on the next. With children A and B, something nested two levels
    // below A is therefore entered before a direct child of B.
    void Enter(const DeclarativeUI::SmartComponent& parent)
    {
        std::vector<DeclarativeUI::SmartComponent*> listed;
        for (juce::Component* child : parent.getChildren())
        {
            auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(child);
            if (smart == nullptr)
                continue;
            const std::string name = smart->getName().toStdString();
            // A child that its parent's lookup by name does not return is left out together with
            // its whole subtree, because it never gets into listed.
            if (parent.FindChild(name, false, 1) != smart)
                continue;
            // try_emplace keeps an earlier entry of the same name, which makes the order of the
            // walk decide.
            mByName.try_emplace(name, smart);
            listed.push_back(smart);
        }
        for (const DeclarativeUI::SmartComponent* child : listed)
            Enter(*child);
    }

    std::unordered_map<std::string, DeclarativeUI::SmartComponent*> mByName;
};

// The jack "<manager> In 3" (or Out) of its kind among the manager's descendants; refused when absent.
template <class Jack>
Jack& RequireJack(const DeclarativeUI::SmartComponent& manager, const DescendantsByName& descendants,
                  const char* kind, int number, std::string& jackName)
{
    // Filled in before the lookup, so the caller gets the name and the refusal can quote it.
    jackName = manager.GetTitle() + " " + kind + " " + std::to_string(number);
    // A component of the right name but another type fails the cast and is refused just like an
    // absent one.
    auto* jack = dynamic_cast<Jack*>(descendants.Find(manager, jackName));
    if (jack == nullptr)
    {
        // Appended in place: a chain of temporaries here makes GCC's bounds check misread the
        // moved-from strings (-Warray-bounds) once the race detector's instrumentation is inlined.
        std::string message = kind[0] == 'I' ? "Cable input not found: " : "Cable output not found: ";
        message += jackName;
        Refuse(message, __LINE__);
    }
    return *jack;
}

} // namespace

// Checks the settings against the parameters and prepares what does not depend on jacks: the
// carried cable, the plug layer, the signals and the slots. The jacks do not exist yet at this
// point, so the input and output vectors stay empty until UpdateAfterChildrenLoading, and other
// methods take an empty mInputs as "not bound yet".
CableManager::CableManager(const std::string& name, const Settings& settings,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& inputParamIds, IPresetManager* presets)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , IViewControlled(generator, inputParamIds, this)
    , mSettings(settings)
    , mInputParamIds(inputParamIds)
    , mDraggedOutputIndex(settings.mNoneIndex)
    , mPresets(presets)
{
    // The per-input vectors are sized by mNbInputs but indexed by a parameter's position in the
    // list, so the two counts have to be equal.
    if (static_cast<int>(inputParamIds.size()) != settings.mNbInputs)
        Refuse("The number of cable inputs does not match the number of parameters", __LINE__);
    // Outputs and menus are read through the first input: a patch needs one.
    if (settings.mNbInputs < 1)
        Refuse("A cable manager needs at least one cable input", __LINE__);
    for (const std::uint32_t id : mInputParamIds)
        CheckParamIsDiscrete(static_cast<int>(id));
    // This cable and those of the inputs are all given the address of the same Physics, so the
    // finger position that Tick writes there reaches them all. mSettings must therefore stay in
    // place while any cable exists.
    mDragCable = std::make_unique<SimulatedCable>("Current Cable", &mSettings.mPhysics, 0, 0, 0, 0);
    // Added hidden: one carried cable serves all drags.
    addChildComponent(mDragCable->GetStyle());
    mDragCable->SetButtonDown(true);
    mDraggedY = CreateSignal<void(int)>("ComponentDraggedY");
    mGoToPage = CreateSignal<void(int)>("GoToPage");
    mPlugs = std::make_unique<CablePlugs>();
    addAndMakeVisible(*mPlugs);
    CreateSlot<void(int, int)>("SetInputMenuItemEnabled", [this](int n, int on) { SetMenuItemEnabled(true, n, on != 0); });
    CreateSlot<void(int, int)>("SetInputSubMenuEnabled", [this](int n, int on) { SetSubMenuEnabled(true, n, on != 0); });
    CreateSlot<void(int, int)>("SetOutputMenuItemEnabled",
                               [this](int n, int on) { SetMenuItemEnabled(false, n, on != 0); });
    CreateSlot<void(int, int)>("SetOutputSubMenuEnabled",
                               [this](int n, int on) { SetSubMenuEnabled(false, n, on != 0); });
}

CableManager::~CableManager()
{
    // The timer and the pointer watch go first, so neither can call into the manager while it is
    // being taken down. WatchPointer also removes mPointerWatch from a component that may outlive
    // this one.
    stopTimer();
    WatchPointer(false);
    // A gesture cut short by the editor closing must not leave the undo history recording into it.
    EndGesture();
}

// Reads the settings, creates the manager and hands it what it needs for pages built later.
// Counts, page settings and physics come from the element itself; of the manager's own data only
// the submenu attributes fall back on its style.
std::unique_ptr<CableManager> CableManager::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared, IPresetManager* presets)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    Settings settings;
    settings.mNbInputs = RequiredInt(node, "nb-inputs", name);
    settings.mNbOutputs = RequiredInt(node, "nb-outputs", name);
    settings.mNoneIndex = RequiredInt(node, "none-index", name);
    if (const rapidxml::xml_attribute<>* unplug = node.first_attribute("unplug-hidden"))
        settings.mUnplugHidden = ParseXmlBool(unplug->value(), name, "unplug-hidden");
    if (const rapidxml::xml_attribute<>* pages = node.first_attribute("page-names"))
    {
        // Empty pieces are kept, so positions still match pages: "Osc||Mix" gives three names, and
        // PageName uses the second page's component name for the empty one.
        const juce::StringArray names = juce::StringArray::fromTokens(juce::String::fromUTF8(pages->value()), "|", "");
        for (const juce::String& page : names)
            settings.mPageNames.push_back(page.toStdString());
    }
    if (const rapidxml::xml_attribute<>* tabs = node.first_attribute("page-tabs"))
    {
        // "0_2_3" means that the first page is on tab 0, the second on tab 2 and the third on tab
        // 3, which lets tabs without jacks lie in between.
        const juce::StringArray pieces = juce::StringArray::fromTokens(juce::String::fromUTF8(tabs->value()), "_", "");
        for (const juce::String& piece : pieces)
        {
            // Digits only, so a minus sign or a blank is refused, and so is the empty piece of
            // "0__2".
            if (!piece.containsOnly("0123456789") || piece.isEmpty())
                Refuse("page-tabs piece " + piece.toStdString() + " is no tab index", __LINE__);
            settings.mPageTabs.push_back(piece.getIntValue());
        }
        // Tabs and names are both looked up by page position, so a shorter tab list would leave
        // later pages without one. Giving tabs without any "page-names" is refused by the same
        // test.
        if (settings.mPageTabs.size() != settings.mPageNames.size())
            Refuse("page-tabs must give a tab for each of the " + std::to_string(settings.mPageNames.size())
                       + " page-names",
                   __LINE__);
    }
    settings.mPhysics = ReadPhysics(node, name);
    // The order of these ids becomes the position used by the input vectors; a "param" attribute
    // comes first in it.
    auto manager = std::make_unique<CableManager>(name, settings, parameters.mGenerator, BoundParamIds(parameters), presets);
    manager->mBuildOwner = &shared;
    // Has to run before the jacks are bound: WaitForPage accepts a jack only when its description
    // is found here.
    manager->DescribeWaitingJacks(node, shared);
    // Looks at direct children only. A submenu without a title or a display order is passed over,
    // and both may come from the manager's style rather than from one of the child's own.
    const auto readMenus = [&](std::string_view tag, bool inputs) {
        for (const rapidxml::xml_node<>* child = node.first_node(); child != nullptr; child = child->next_sibling())
        {
            if (std::string_view(child->name(), child->name_size()) != tag)
                continue;
            const auto* title = XMLUtils::FindAttributeOrStyle("title", child, style);
            const auto* order = XMLUtils::FindAttributeOrStyle("display-order", child, style);
            if (title == nullptr || order == nullptr)
                continue;
            if (inputs)
                manager->AddInputSubMenu(title->value(), order->value());
            else
                manager->AddOutputSubMenu(title->value(), order->value());
        }
    };
    readMenus("input-submenu", true);
    readMenus("output-submenu", false);
    return manager;
}

// Notes what the jacks on pages built when shown will be, straight from their elements, so that
// connections can be named, coloured and checked before those jacks exist.
void CableManager::DescribeWaitingJacks(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    // The lambda takes itself as a parameter because a lambda cannot otherwise name itself to
    // recurse.
    const auto describe = [&](const auto& self, const rapidxml::xml_node<>& parent) -> void {
        for (const rapidxml::xml_node<>* child = parent.first_node(); child != nullptr; child = child->next_sibling())
        {
            const std::string_view tag(child->name(), child->name_size());
            const auto* title = child->first_attribute("title");
            if (title != nullptr && (tag == "cableinput" || tag == "cableoutput"))
            {
                // Constants are resolved first because the binding looks the description up by the
                // final name, such as the manager's title followed by " In 3".
                const std::string jackName =
                    shared.BasicShared::ResolveConstants(std::string_view(title->value(), title->value_size()));
                const rapidxml::xml_node<>* style = shared.GetStyleOf(child);
                DescribedJack described;
                if (tag == "cableinput")
                {
                    // An input needs its parameter, which decides its position, and the tooltip,
                    // which names it in other jacks' notes.
                    described.mParamId = DeclarativeUI::ReadParametersAttributes(child, jackName, shared, "param").mParamId;
                    described.mTooltip = XMLUtils::GetStringAttribute(shared, "tooltip", child, style, "");
                }
                else
                {
                    // The target is read from the element alone, without the style, while the
                    // cable colour below may come from either.
                    described.mOutTarget = XMLUtils::GetStringAttribute(shared, "out-target", child, nullptr, "");
                    if (const auto* colour = XMLUtils::FindAttributeOrStyle("cable-color", child, style))
                        described.mColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared).getARGB();
                }
                // emplace keeps the first description when a name occurs twice.
                mDescribed.emplace(jackName, std::move(described));
                // A jack ends the descent, so nothing inside its element is searched.
                continue;
            }
            self(self, *child);
        }
    };
    // Only the pages the builder may leave to be made when shown.
    for (const rapidxml::xml_node<>* page = node.first_node(); page != nullptr; page = page->next_sibling())
        if (const auto* build = page->first_attribute("build");
            build != nullptr && std::string_view(build->value(), build->value_size()) == "when-shown")
            describe(describe, *page);
}

// The order matters. Inputs are bound first so that their cables exist when the plugs are raised
// above them, and the value lists are compared before outputs are indexed by them. FindPages needs
// both sets of jacks. The plug layer must have its size before LayoutChildren, whose UpdateCable
// calls write plugs by index.
void CableManager::UpdateAfterChildrenLoading()
{
    BindInputs();
    // Above the cables, below the one being carried.
    mPlugs->toFront(false);
    mDragCable->GetStyle().toFront(false);
    CheckSameSources();
    BindOutputs();
    FindPages();
    mPlugs->Resize(mInputs.size(), mOutputs.size());
    SetJacksHighlighted(false, false);
    LayoutChildren();
    StartOrStopTimer();
}

// Empties all per-input state, then finds each numbered jack in one of three ways: the walked
// names, a page still to be built, or the full search of RequireJack, which refuses the
// description when that fails too.
void CableManager::BindInputs()
{
    // These vectors all share the position in mInputParamIds and have to keep the same length.
    mInputs.assign(static_cast<std::size_t>(mSettings.mNbInputs), nullptr);
    mCables.clear();
    mCables.resize(static_cast<std::size_t>(mSettings.mNbInputs));
    mSeeded.assign(static_cast<std::size_t>(mSettings.mNbInputs), std::nullopt);
    mPluggedIndex.assign(static_cast<std::size_t>(mSettings.mNbInputs), -1);
    mWaitingInputs.assign(static_cast<std::size_t>(mSettings.mNbInputs), std::nullopt);
    const DescendantsByName descendants(*this);
    for (int i = 1; i <= mSettings.mNbInputs; ++i)
    {
        const std::string jackName = GetTitle() + " In " + std::to_string(i);
        if (auto* jack = dynamic_cast<CableInput*>(descendants.FindWalked(jackName)))
            BindInput(*jack, jackName, i);
        else if (!WaitForPage(jackName, true))
        {
            std::string unused;
            BindInput(RequireJack<CableInput>(*this, descendants, "In", i, unused), jackName, i);
        }
    }
    // An input still to be made gets its cable with its page: until then the parameter holds its
    // connection and nothing draws it.
    mCableMadeLater.assign(mCables.size(), false);
    // Filled after the loop on purpose: while it is still empty CableZOrder answers -1, so the
    // cables made above are simply appended. Those marked here get a computed place when their
    // page arrives.
    for (std::size_t pos = 0; pos < mCables.size(); ++pos)
        mCableMadeLater[pos] = mCables[pos] == nullptr;
}

// Gives a cable made with its page the place it would have had if all of them had been made in
// order. With positions 1 and 3 late and 3 made first, 3 goes directly below the plugs, and 1 is
// then inserted at 3's index, which pushes 3 up. Made in the other order, both end up the same
// way.
int CableManager::CableZOrder(std::size_t position) const
{
    if (position >= mCableMadeLater.size() || !mCableMadeLater[position])
        return -1;
    for (std::size_t above = position + 1; above < mCables.size(); ++above)
        if (mCableMadeLater[above] && mCables[above] != nullptr)
            return getIndexOfChildComponent(&mCables[above]->GetStyle());
    return getIndexOfChildComponent(mPlugs.get());
}

// The jack's parameter, not the number in its name, decides the position: "In 3" bound to the
// first parameter of the list lands at position 0. The checks throw before anything is stored, so
// a refused jack leaves no entry.
void CableManager::BindInput(CableInput& jack, const std::string& jackName, int number)
{
    const auto found = std::find(mInputParamIds.begin(), mInputParamIds.end(), jack.GetParamId());
    if (found == mInputParamIds.end())
        Refuse("Param id for cable input: " + jackName + " not found in the cable manager param list", __LINE__);
    const auto pos = static_cast<std::size_t>(found - mInputParamIds.begin());
    // A second jack on one parameter would leave another parameter without any jack.
    if (mInputs[pos] != nullptr)
        Refuse("Cable inputs " + mInputs[pos]->GetTitle() + " and " + jackName + " share one parameter", __LINE__);
    // A default connection past the parameter's values would write beyond its range.
    const int values = GetParamNbDiscreteValues(static_cast<int>(jack.GetParamId()));
    // Indexes count from 0, so with 8 values 7 is the last one accepted. The default of -1 passes.
    if (jack.GetBypassIndex() >= values || jack.GetNoneIndex() >= values)
        Refuse("Cable input " + jackName + " has a none or bypass index past its " + std::to_string(values) + " values",
               __LINE__);
    mInputs[pos] = &jack;
    // A position is either bound or waiting, not both.
    mWaitingInputs[pos].reset();
    // Listening brings the showing and deletion callbacks; the deletion one clears the pointer
    // just stored.
    jack.AddListener(this);
    // A cable outlives its jack: onSmartComponentDeleted clears only the pointer, so a jack bound
    // again at this position takes over the cable already there.
    if (mCables[pos] != nullptr)
        return;
    const bool later = pos < mCableMadeLater.size() && mCableMadeLater[pos];
    // Where a cable starts is only provisional, since UpdateCable seeds it from the real centres
    // before showing it.
    const juce::Point<int> at = later ? juce::Point<int>() : CentreOf(jack);
    mCables[pos] = std::make_unique<SimulatedCable>("Cable Input " + std::to_string(later ? static_cast<int>(pos) + 1 : number),
                                                    &mSettings.mPhysics, at.x, at.y, at.x, at.y);
    addChildComponent(mCables[pos]->GetStyle(), CableZOrder(pos));
}

// Answers whether the jack belongs to a page still to be built, and if so records it as waiting. A
// false answer sends the caller to RequireJack. The checks mirror those of BindInput and
// BindOutput, so a wrong parameter or target is refused at once and not when someone first opens
// the page.
bool CableManager::WaitForPage(const std::string& jackName, bool input)
{
    const juce::Component* page = DeclarativeUI::PagesBuiltWhenShown::PageHolding(mBuildOwner, jackName);
    const auto described = mDescribed.find(jackName);
    if (page == nullptr || described == mDescribed.end())
        return false;
    const DescribedJack& jack = described->second;
    if (input)
    {
        const auto found = std::find(mInputParamIds.begin(), mInputParamIds.end(), jack.mParamId);
        if (found == mInputParamIds.end())
            Refuse("Param id for cable input: " + jackName + " not found in the cable manager param list", __LINE__);
        const auto pos = static_cast<std::size_t>(found - mInputParamIds.begin());
        // Covers both a jack already bound and another one still waiting on the same parameter.
        if (mInputs[pos] != nullptr || mWaitingInputs[pos].has_value())
            Refuse("Cable input " + jackName + " shares its parameter with another one", __LINE__);
        const std::string name =
            jack.mTooltip.empty() ? GetParameterController(static_cast<int>(jack.mParamId))->GetDisplayName() : jack.mTooltip;
        // The last field is a colour, which only outputs use; outputs in turn leave the name
        // empty.
        mWaitingInputs[pos] = WaitingJack{name, page, 0};
    }
    else
    {
        // As in BindOutput, the first input's value names turn a target into its value index.
        const std::vector<std::string>& names = GetParameterController(static_cast<int>(mInputParamIds[0]))->GetValueNames();
        const auto found = std::find(names.begin(), names.end(), jack.mOutTarget);
        if (found == names.end())
            Refuse("Target : " + jack.mOutTarget + ", for cable ouput: " + jackName
                       + " not found in the cable manager out target list",
                   __LINE__);
        const auto k = static_cast<std::size_t>(found - names.begin());
        if (mOutputs[k] != nullptr || mWaitingOutputs[k].has_value())
            Refuse("Cable output " + jackName + " shares its target " + jack.mOutTarget + " with another one", __LINE__);
        mWaitingOutputs[k] = WaitingJack{"", page, jack.mColour};
    }
    // One callback per page is enough, since BindPage binds all the jacks it finds there; without
    // this test a page with ten jacks would register ten.
    if (std::find(mPagesBoundLater.begin(), mPagesBoundLater.end(), page) == mPagesBoundLater.end())
    {
        mPagesBoundLater.push_back(page);
        // The SafePointer turns null if the manager is deleted first, and the callback then does
        // nothing.
        DeclarativeUI::PagesBuiltWhenShown::AfterBuilt(
            *page, [manager = juce::Component::SafePointer<CableManager>(this), page] {
                if (manager != nullptr)
                    manager->BindPage(*page);
            });
    }
    return true;
}

// Binds the jacks of a page that has just been built, then refreshes everything that depends on
// the set of bound jacks, as UpdateAfterChildrenLoading does at the start.
void CableManager::BindPage(const juce::Component& page)
{
    std::erase(mPagesBoundLater, &page);
    const auto* smartPage = dynamic_cast<const DeclarativeUI::SmartComponent*>(&page);
    // Without input vectors the first binding has not run yet, and there is nothing to add the
    // jacks to.
    if (smartPage == nullptr || mInputs.empty())
        return;
    const DescendantsByName descendants(*smartPage);
    // All numbers are tried because no record says which of them the page holds; those not on it
    // are skipped by the null test.
    for (int i = 1; i <= mSettings.mNbInputs; ++i)
    {
        const std::string jackName = GetTitle() + " In " + std::to_string(i);
        auto* jack = dynamic_cast<CableInput*>(descendants.FindWalked(jackName));
        if (jack == nullptr)
            continue;
        // A jack bound earlier is passed over, since BindInput would refuse it as sharing its own
        // parameter. An unknown parameter falls through to BindInput, which refuses it; pos is not
        // used as an index in that case.
        const auto found = std::find(mInputParamIds.begin(), mInputParamIds.end(), jack->GetParamId());
        const auto pos = static_cast<std::size_t>(found - mInputParamIds.begin());
        if (found != mInputParamIds.end() && mInputs[pos] == jack)
            continue;
        BindInput(*jack, jackName, i);
    }
    for (int j = 1; j <= mSettings.mNbOutputs; ++j)
    {
        const std::string jackName = GetTitle() + " Out " + std::to_string(j);
        if (auto* jack = dynamic_cast<CableOutput*>(descendants.FindWalked(jackName));
            jack != nullptr && std::find(mOutputs.begin(), mOutputs.end(), jack) == mOutputs.end())
            BindOutput(*jack, jackName);
    }
    // Above the cables, below the one being carried.
    mPlugs->toFront(false);
    mDragCable->GetStyle().toFront(false);
    FindPages();
    SetJacksHighlighted(false, false);
    // Updates all positions, which seeds the new cables and also corrects notes elsewhere that
    // named the page's jacks as waiting.
    LayoutChildren();
    // The racks' trays were drawn while this page's jacks still waited (a rack on the page itself is
    // initialised before its jacks are bound): they show the page's connections at once.
    std::function<void(juce::Component&)> refreshTrays = [&refreshTrays](juce::Component& component) {
        if (auto* rack = dynamic_cast<ModuleManager*>(&component))
            rack->RefreshTray();
        for (juce::Component* child : component.getChildren())
            refreshTrays(*child);
    };
    refreshTrays(*this);
}

// Null for a position out of range or an input that is not waiting. The pointer leads into the
// vector and is dead once BindInput resets the entry.
const CableManager::WaitingJack* CableManager::WaitingInput(int position) const
{
    return position >= 0 && position < static_cast<int>(mWaitingInputs.size())
                   && mWaitingInputs[static_cast<std::size_t>(position)].has_value()
               ? &*mWaitingInputs[static_cast<std::size_t>(position)]
               : nullptr;
}

// Value indexes up to the none index are no sources and give null.
const CableManager::WaitingJack* CableManager::WaitingOutput(int valueIndex) const
{
    return valueIndex > mSettings.mNoneIndex && valueIndex < static_cast<int>(mWaitingOutputs.size())
                   && mWaitingOutputs[static_cast<std::size_t>(valueIndex)].has_value()
               ? &*mWaitingOutputs[static_cast<std::size_t>(valueIndex)]
               : nullptr;
}

// A bound jack's colour wins, then the one described for a waiting jack, then the grey.
std::uint32_t CableManager::SourceColour(int valueIndex) const
{
    if (const CableOutput* output = GetBoundOutput(valueIndex))
        return output->GetCableColour();
    const WaitingJack* waiting = WaitingOutput(valueIndex);
    return waiting != nullptr ? waiting->mColour : kNoJackColour;
}

void CableManager::CheckSameSources()
{
    // Outputs are found by the first input's value names but written into every input by index: an
    // input with another list would connect to another source than the one drawn.
    const std::vector<std::string>& names = GetParameterController(static_cast<int>(mInputParamIds[0]))->GetValueNames();
    for (const std::uint32_t id : mInputParamIds)
        if (GetParameterController(static_cast<int>(id))->GetValueNames() != names)
            Refuse("Cable input parameter " + GetParameterController(static_cast<int>(id))->GetName()
                       + " lists other sources than " + GetParameterController(static_cast<int>(mInputParamIds[0]))->GetName(),
                   __LINE__);
}

// Sources without a jack are allowed and keep a null entry. If the values are "None", "LFO" and
// "Env" and only "LFO" has a jack, mOutputs is {null, jack, null}. What must exist is each of the
// "nb-outputs" numbered jacks.
void CableManager::BindOutputs()
{
    const std::vector<std::string>& names = GetParameterController(static_cast<int>(mInputParamIds[0]))->GetValueNames();
    // Indexed by value index: as many entries as the inputs have values, whatever "nb-outputs" says,
    // so that the last source has its place.
    mOutputs.assign(names.size(), nullptr);
    mWaitingOutputs.assign(names.size(), std::nullopt);
    const DescendantsByName descendants(*this);
    for (int j = 1; j <= mSettings.mNbOutputs; ++j)
    {
        const std::string jackName = GetTitle() + " Out " + std::to_string(j);
        if (auto* jack = dynamic_cast<CableOutput*>(descendants.FindWalked(jackName)))
            BindOutput(*jack, jackName);
        else if (!WaitForPage(jackName, false))
        {
            std::string unused;
            BindOutput(RequireJack<CableOutput>(*this, descendants, "Out", j, unused), jackName);
        }
    }
}

// The number in an output's name plays no part in its place: the target text is matched against
// the value names, and the index found there is where the jack is stored.
void CableManager::BindOutput(CableOutput& jack, const std::string& jackName)
{
    const std::vector<std::string>& names = GetParameterController(static_cast<int>(mInputParamIds[0]))->GetValueNames();
    const auto found = std::find(names.begin(), names.end(), jack.GetOutTarget());
    if (found == names.end())
        Refuse("Target : " + jack.GetOutTarget() + ", for cable ouput: " + jackName
                   + " not found in the cable manager out target list",
               __LINE__);
    const auto k = static_cast<std::size_t>(found - names.begin());
    if (mOutputs[k] != nullptr)
        Refuse("Cable outputs " + mOutputs[k]->GetTitle() + " and " + jackName + " share the target " + jack.GetOutTarget(),
               __LINE__);
    mOutputs[k] = &jack;
    mWaitingOutputs[k].reset();
    jack.AddListener(this);
}

// The base class lays the jacks out first, because the cable ends are computed from their
// positions. Until some input is bound there is no thickness to take and no cable is updated.
void CableManager::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mPlugs->setBounds(getLocalBounds());
    const auto first = std::find_if(mInputs.begin(), mInputs.end(), [](const CableInput* jack) { return jack != nullptr; });
    if (first == mInputs.end())
        return;
    // The first bound input's width sets the thickness of all the cables.
    const int thickness = (*first)->getWidth();
    for (const auto& cable : mCables)
        if (cable != nullptr)
            cable->GetStyle().SetWidth(thickness);
    mDragCable->GetStyle().SetWidth(thickness);
    for (int i = 0; i < static_cast<int>(mInputs.size()); ++i)
        UpdateCable(i);
}

// Asks the parameter itself, so the answer is current even when mPluggedIndex is not yet. The
// position must be valid; UpdateCable checks it beforehand.
int CableManager::GetValueIndex(int position)
{
    const DeclarativeUI::IParameterController* controller =
        GetParameterController(static_cast<int>(mInputParamIds[static_cast<std::size_t>(position)]));
    return DeclarativeUI::DiscreteIndexOf(controller->GetValue(), controller->GetNbDiscreteValues());
}

// Turns an index into the normalised value of a discrete parameter. With 5 values, index 3 writes
// 3 / 4 = 0.75, and index 9 is clamped to 4 and writes 1. A parameter with a single value gets 0,
// which avoids a division by zero.
void CableManager::WriteIndex(std::uint32_t paramId, int k)
{
    const int n = GetParameterController(static_cast<int>(paramId))->GetNbDiscreteValues();
    const int clamped = std::clamp(k, 0, std::max(n - 1, 0));
    const float value = n > 1 ? static_cast<float>(clamped) / static_cast<float>(n - 1) : 0.0f;
    SetParamValueById(static_cast<int>(paramId), true, value);
}

// A jack's position is relative to its parent, so it is converted to the manager's coordinates,
// the ones shared by jacks on different pages. Halves are cut: a jack 25 wide at x 10 has its
// centre at 22.
juce::Point<int> CableManager::CentreOf(const DeclarativeUI::SmartComponent& jack) const
{
    const juce::Point<int> topLeft = getLocalPoint(jack.getParentComponent(), jack.getPosition());
    return topLeft + juce::Point<int>(jack.getWidth() / 2, jack.getHeight() / 2);
}

// Colour, ends and path are set while the cable may still be hidden, so it does not appear with
// those of its previous connection.
void CableManager::ShowCable(SimulatedCable& cable, juce::Point<int> from, juce::Point<int> to, std::uint32_t colour)
{
    cable.GetStyle().SetColour(colour);
    cable.Seed(from.x, from.y, to.x, to.y);
    cable.CheckPath();
    cable.GetStyle().setVisible(true);
    // A seeded cable falls into place: the physics runs until it rests.
    WakePolling();
}

// Brings one input's cable, its plug, its note and the outputs concerned in line with the
// parameter. It can be repeated freely: an unchanged connection is not seeded again. The cable
// needs both jacks shown, while the input's plug needs only the input.
void CableManager::UpdateCable(int position)
{
    if (position < 0 || position >= static_cast<int>(mCables.size()))
        return;
    const auto at = static_cast<std::size_t>(position);
    // Null while the input's page waits: its plug and notes follow the parameter all the same.
    SimulatedCable* cable = mCables[at].get();
    const int k = GetValueIndex(position);
    CableInput* input = mInputs[at];
    // The bound lookup is used on purpose: GetOutput would build a waiting page merely to draw.
    CableOutput* output = GetBoundOutput(k);
    const bool plugged = k > mSettings.mNoneIndex;
    // The former source is kept for the end of the method, where its output has to drop this
    // destination.
    const int before = std::exchange(mPluggedIndex[at], plugged ? k : -1);
    const bool inputShown = input != nullptr && IsShownHere(*input);
    if (plugged && inputShown && output != nullptr && IsShownHere(*output))
    {
        // Value index and both centres together identify what was drawn. Only a difference in one
        // of them seeds the cable again; otherwise any refresh would make a resting cable fall
        // anew. The record survives hiding, which is why a page shown again finds its cables as
        // they hung.
        const Seeded seeded{k, CentreOf(*input), CentreOf(*output)};
        // A bound input has its cable.
        if (mSeeded[at] != seeded)
        {
            ShowCable(*cable, seeded.mFrom, seeded.mTo, output->GetCableColour());
            mSeeded[at] = seeded;
        }
        else if (!cable->GetStyle().isVisible())
            // Shown again with its page: it rests as it was left.
            cable->GetStyle().setVisible(true);
    }
    // Only a change: each showing of the editor updates every shown jack's cables, and a widget's
    // visibility set again still asks the window system whether the window is minimised.
    else if (cable != nullptr && cable->GetStyle().isVisible())
        cable->GetStyle().setVisible(false);
    std::optional<CablePlugs::Plug> plug;
    // Shown even when the source is on another page or has no jack, so the input still looks
    // connected without a cable. An empty plug clears the one there.
    if (plugged && inputShown)
        plug = CablePlugs::Plug{CentreOf(*input), input->getWidth(), SourceColour(k)};
    mPlugs->SetInputPlug(at, plug);
    RefreshInputNote(position, output);
    // Moving an input from source 2 to source 5 refreshes both: output 2 loses the destination
    // here and output 5 gains it below. mPluggedIndex was updated beforehand because RefreshOutput
    // counts from it.
    if (before != mPluggedIndex[at])
        RefreshOutput(before);
    RefreshOutput(k);
    mConnectionsChanged();
}

// Rebuilds an output's plug and note from mPluggedIndex. A value that is no source, such as the -1
// kept for an unplugged input, returns at once.
void CableManager::RefreshOutput(int valueIndex)
{
    CableOutput* output = GetBoundOutput(valueIndex);
    if (valueIndex <= mSettings.mNoneIndex || output == nullptr)
        return;
    std::vector<int> destinations;
    for (int i = 0; i < static_cast<int>(mPluggedIndex.size()); ++i)
        if (mPluggedIndex[static_cast<std::size_t>(i)] == valueIndex)
            destinations.push_back(i);
    std::optional<CablePlugs::Plug> plug;
    // One destination anywhere is enough for a plug, even where no cable can be drawn to it.
    if (!destinations.empty() && IsShownHere(*output))
        plug = CablePlugs::Plug{CentreOf(*output), output->getWidth(), output->GetCableColour()};
    mPlugs->SetOutputPlug(static_cast<std::size_t>(valueIndex), plug);
    // The note names every destination, and the page of those that are elsewhere.
    constexpr std::size_t kNamed = 4;
    std::string note;
    for (std::size_t d = 0; d < destinations.size() && d < kNamed; ++d)
    {
        const CableInput* input = mInputs[static_cast<std::size_t>(destinations[d])];
        // A destination still waiting is named from its description, always with its page, since
        // its jack cannot be seen yet.
        if (input == nullptr)
        {
            if (const WaitingJack* waiting = WaitingInput(destinations[d]))
                note += (note.empty() ? "to " : ", ") + waiting->mName + " (" + PageName(*waiting->mPage) + ")";
            continue;
        }
        note += note.empty() ? "to " : ", ";
        note += JackName(*input);
        // Comparing places as well as pages catches a jack on the same page that is hidden inside
        // it.
        if (PageOf(*input) != PageOf(*output) || PlaceOf(*input) != PlaceOf(*output))
            note += " (" + PlaceOf(*input) + ")";
    }
    // With six destinations the note lists four and ends in " and 2 more".
    if (destinations.size() > kNamed)
        note += " and " + std::to_string(destinations.size() - kNamed) + " more";
    output->SetConnectionNote(note);
}

// The note reads "from LFO 1" when both jacks are in the same place, and adds a bracket otherwise:
// the page of a waiting or distant source, or "(no jack)" for a source that is neither bound nor
// waiting. Unplugged inputs get their own tooltip back.
void CableManager::RefreshInputNote(int position, const CableOutput* source)
{
    CableInput* input = mInputs[static_cast<std::size_t>(position)];
    if (input == nullptr)
        return;
    const int k = mPluggedIndex[static_cast<std::size_t>(position)];
    if (k < 0)
    {
        input->SetConnectionNote("");
        return;
    }
    std::string note = "from " + SourceName(k);
    if (const WaitingJack* waiting = source == nullptr ? WaitingOutput(k) : nullptr)
        note += " (" + PageName(*waiting->mPage) + ")";
    else if (source == nullptr)
        note += " (no jack)";
    else if (PageOf(*source) != PageOf(*input) || PlaceOf(*source) != PlaceOf(*input))
        note += " (" + PlaceOf(*source) + ")";
    input->SetConnectionNote(note);
}

std::string CableManager::JackName(const CableInput& input)
{
    // The name the jack's tooltip gives it; the parameter's display name for a jack without one.
    const std::string own = input.GetOwnTooltip();
    return own.empty() ? GetParameterController(static_cast<int>(input.GetParamId()))->GetDisplayName() : own;
}

// An index outside the list is returned as its number, so a text can still be formed.
std::string CableManager::SourceName(int valueIndex)
{
    const std::vector<std::string>& names = GetParameterController(static_cast<int>(mInputParamIds[0]))->GetValueNames();
    return valueIndex >= 0 && valueIndex < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(valueIndex)]
                                                                          : std::to_string(valueIndex);
}

int CableManager::CountDrawnCables() const
{
    return static_cast<int>(std::count_if(mCables.begin(), mCables.end(), [](const std::unique_ptr<SimulatedCable>& c) {
        return c != nullptr && c->GetStyle().isVisible();
    }));
}

// Collects the manager's direct children that hold a jack, bound or waiting. They are kept in
// child order, which is the order "page-names" and "page-tabs" refer to.
void CableManager::FindPages()
{
    mPages.clear();
    const auto pageOf = [this](const juce::Component* jack) -> juce::Component* {
        // Climbs to the ancestor directly below the manager. A jack placed straight in the manager
        // is its own page, and a null jack gives null, which matches no child.
        for (const juce::Component* c = jack; c != nullptr; c = c->getParentComponent())
            if (c->getParentComponent() == this)
                return const_cast<juce::Component*>(c);
        return nullptr;
    };
    std::vector<juce::Component*> holding;
    for (const CableInput* jack : mInputs)
        holding.push_back(pageOf(jack));
    for (const CableOutput* jack : mOutputs)
        if (jack != nullptr)
            holding.push_back(pageOf(jack));
    // Waiting pages count too; otherwise the positions of the later pages would shift once one was
    // built, and names and tabs would go to the wrong page.
    for (const auto* waiting : {&mWaitingInputs, &mWaitingOutputs})
        for (const std::optional<WaitingJack>& jack : *waiting)
            if (jack.has_value())
                holding.push_back(const_cast<juce::Component*>(jack->mPage));
    for (juce::Component* child : getChildren())
        if (std::find(holding.begin(), holding.end(), child) != holding.end())
            mPages.push_back(child);
}

// Returns the position in mPages, or -1 for a jack outside the manager or below a child not listed
// as a page.
int CableManager::PageOf(const juce::Component& jack) const
{
    for (const juce::Component* c = &jack; c != nullptr && c != this; c = c->getParentComponent())
        if (c->getParentComponent() == this)
        {
            const auto found = std::find(mPages.begin(), mPages.end(), c);
            return found == mPages.end() ? -1 : static_cast<int>(found - mPages.begin());
        }
    return -1;
}

std::string CableManager::PlaceOf(const juce::Component& jack) const
{
    const int page = PageOf(jack);
    // Stops before the page itself: a page hidden because another tab is open must not count as
    // hidden here. Only something hidden between the jack and its page does, and that answer takes
    // precedence over the page's name.
    for (const juce::Component* c = &jack; c != nullptr && c->getParentComponent() != this; c = c->getParentComponent())
        if (!c->isVisible())
            return "out of the rack";
    if (page < 0)
        return "";
    return PageName(*mPages[static_cast<std::size_t>(page)]);
}

std::string CableManager::PageName(const juce::Component& page) const
{
    const auto found = std::find(mPages.begin(), mPages.end(), &page);
    const auto p = static_cast<std::size_t>(found - mPages.begin());
    // The component's own name stands in when the page is not listed, has no configured name or
    // has an empty one.
    if (found != mPages.end() && p < mSettings.mPageNames.size() && !mSettings.mPageNames[p].empty())
        return mSettings.mPageNames[p];
    return page.getName().toStdString();
}

void CableManager::GoToPageOf(const juce::Component& jack)
{
    // The signal carries a tab, not a page position: with tabs {0, 2, 3} the second page sends 2.
    // Without "page-tabs" the position itself is sent.
    if (const int page = PageOf(jack); page >= 0)
        Emit("GoToPage", mGoToPage,
             static_cast<std::size_t>(page) < mSettings.mPageTabs.size() ? mSettings.mPageTabs[static_cast<std::size_t>(page)]
                                                                         : page);
    // Hidden inside its page: its rack shows where it went.
    if (!IsShownHere(jack))
        if (auto* rack = jack.findParentComponentOfClass<ModuleManager>())
            rack->PointOut(jack);
}

// Lists the connections with an end inside the component, inputs first and then outputs, each with
// a text for display. A connection with both ends inside appears twice, once from either side. The
// place is added only for a far end outside the component. It reads mPluggedIndex, so it reflects
// the last updates and not a fresh query of the parameters.
std::vector<CableManager::ConnectionEnd> CableManager::ConnectionEndsBelow(const juce::Component& component)
{
    // A null jack is below nothing, which lets the code below pass unbound sources without a test
    // of its own.
    const auto below = [&component](const juce::Component* jack) {
        return jack != nullptr && (jack == &component || component.isParentOf(jack));
    };
    const auto colourOf = [](const CableOutput* source) { return source != nullptr ? source->GetCableColour() : kNoJackColour; };
    std::vector<ConnectionEnd> inputs;
    std::vector<ConnectionEnd> outputs;
    for (int i = 0; i < static_cast<int>(mPluggedIndex.size()); ++i)
    {
        const int k = mPluggedIndex[static_cast<std::size_t>(i)];
        const CableInput* input = mInputs[static_cast<std::size_t>(i)];
        if (k < 0)
            continue;
        const CableOutput* source = GetBoundOutput(k);
        if (input == nullptr)
        {
            // An input still waiting for its page: only its source can lie below.
            if (const WaitingJack* waiting = WaitingInput(i); waiting != nullptr && below(source))
                outputs.push_back({i, k, false, colourOf(source),
                                   SourceName(k) + " to " + waiting->mName + " (" + PageName(*waiting->mPage) + ")"});
            continue;
        }
        if (below(input))
        {
            std::string text = JackName(*input) + " from " + SourceName(k);
            // Only a bound source outside the component or a waiting one gets a bracket; a source
            // without any jack is named alone.
            if (source != nullptr && !below(source))
                text += " (" + PlaceOf(*source) + ")";
            else if (const WaitingJack* waiting = source == nullptr ? WaitingOutput(k) : nullptr)
                text += " (" + PageName(*waiting->mPage) + ")";
            inputs.push_back({i, k, true, SourceColour(k), std::move(text)});
        }
        if (below(source))
        {
            std::string text = SourceName(k) + " to " + JackName(*input);
            if (!below(input))
                text += " (" + PlaceOf(*input) + ")";
            outputs.push_back({i, k, false, colourOf(source), std::move(text)});
        }
    }
    inputs.insert(inputs.end(), std::make_move_iterator(outputs.begin()), std::make_move_iterator(outputs.end()));
    return inputs;
}

// Finds where to lead the user for a connection whose other end is out of sight; null when nothing
// is plugged or that end is already shown.
const juce::Component* CableManager::FarEndOf(const DeclarativeUI::SmartComponent& jack) const
{
    if (const int position = FindInput(&jack); position >= 0)
    {
        const int k = mPluggedIndex[static_cast<std::size_t>(position)];
        // A source still waiting for its page is reached through its page.
        if (const WaitingJack* waiting = WaitingOutput(k))
            return waiting->mPage;
        const CableOutput* source = GetBoundOutput(k);
        return source != nullptr && !IsShownHere(*source) ? source : nullptr;
    }
    // An output may feed several inputs: the first one in position order that is hidden or waiting
    // is returned.
    if (const int k = FindOutput(&jack); k > mSettings.mNoneIndex)
        for (std::size_t i = 0; i < mPluggedIndex.size(); ++i)
        {
            if (mPluggedIndex[i] != k)
                continue;
            if (mInputs[i] != nullptr && !IsShownHere(*mInputs[i]))
                return mInputs[i];
            if (const WaitingJack* waiting = WaitingInput(static_cast<int>(i)))
                return waiting->mPage;
        }
    return nullptr;
}

// Climbs only as far as the manager, so whether the manager or the editor is shown plays no part.
// Cables are thus kept in line even while the whole interface is hidden.
bool CableManager::IsShownHere(const juce::Component& jack) const
{
    for (const juce::Component* c = &jack; c != nullptr && c != this; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

void CableManager::UpdateCablesOf(const DeclarativeUI::SmartComponent& jack)
{
    const int position = FindInput(&jack);
    const int outputIndex = FindOutput(&jack);
    // The inputs plugged into an output as the last update of each left them (every value change
    // updates its cable): a page shown again shows every jack on it, and asking each input's
    // parameter for its value once per jack made the reopen pay inputs times jacks.
    const auto pluggedInto = [this, outputIndex](std::size_t input) {
        return outputIndex > mSettings.mNoneIndex && input < mPluggedIndex.size() && mPluggedIndex[input] == outputIndex;
    };
    for (int i = 0; i < static_cast<int>(mInputParamIds.size()); ++i)
        if (i == position || pluggedInto(static_cast<std::size_t>(i)))
            UpdateCable(i);
}

void CableManager::OnParamValueChanged(std::uint32_t paramId)
{
    // The bound on mCables matters before the jacks are bound: it is still empty then, and a
    // notification changes nothing.
    for (std::size_t i = 0; i < mInputParamIds.size() && i < mCables.size(); ++i)
        if (mInputParamIds[i] == paramId)
            UpdateCable(static_cast<int>(i));
}

SimulatedCable* CableManager::GetCable(int position) const
{
    return position >= 0 && position < static_cast<int>(mCables.size()) ? mCables[static_cast<std::size_t>(position)].get()
                                                                        : nullptr;
}

// Leaves waiting pages alone and gives null for them, unlike GetInput.
CableInput* CableManager::GetBoundInput(int position) const
{
    return position >= 0 && position < static_cast<int>(mInputs.size()) ? mInputs[static_cast<std::size_t>(position)]
                                                                        : nullptr;
}

CableInput* CableManager::GetInput(int position)
{
    // Building the page runs BindPage, which fills mInputs, so the jack is looked up afterwards.
    // It also resets the waiting entry, so that pointer must not be used after this call.
    if (const WaitingJack* waiting = WaitingInput(position))
        DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(*waiting->mPage);
    return GetBoundInput(position);
}

CableOutput* CableManager::GetOutput(int valueIndex)
{
    if (const WaitingJack* waiting = WaitingOutput(valueIndex))
        DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(*waiting->mPage);
    return GetBoundOutput(valueIndex);
}

// May be null inside the range too, for a source without a jack or one whose page is waiting.
CableOutput* CableManager::GetBoundOutput(int valueIndex) const
{
    return valueIndex >= 0 && valueIndex < static_cast<int>(mOutputs.size())
               ? mOutputs[static_cast<std::size_t>(valueIndex)]
               : nullptr;
}

int CableManager::FindInput(const DeclarativeUI::SmartComponent* jack) const
{
    const auto found = std::find(mInputs.begin(), mInputs.end(), jack);
    // The null test is needed because unbound positions hold null, and a null jack would otherwise
    // be found at the first of them.
    return jack != nullptr && found != mInputs.end() ? static_cast<int>(found - mInputs.begin()) : -1;
}

// Returns the value index of the source, which can be compared directly with mPluggedIndex; -1
// when the jack is no bound output.
int CableManager::FindOutput(const DeclarativeUI::SmartComponent* jack) const
{
    const auto found = std::find(mOutputs.begin(), mOutputs.end(), jack);
    return jack != nullptr && found != mOutputs.end() ? static_cast<int>(found - mOutputs.begin()) : -1;
}

void CableManager::SetJacksHighlighted(bool inputs, bool outputs)
{
    for (CableInput* jack : mInputs)
        if (jack != nullptr)
            jack->SetJackHighlighted(inputs);
    for (CableOutput* jack : mOutputs)
        if (jack != nullptr)
            jack->SetJackHighlighted(outputs);
}

void CableManager::Tick(std::int64_t nowMs, juce::Point<int> pointer, bool buttonDown)
{
    // The finger follows the pointer while no button is down. During a press it stays where it
    // was, except in a drag with the finger switched off, when the position still follows.
    if (!buttonDown || (!mSettings.mPhysics.fingerActive && mDragState != DragState::None))
    {
        mSettings.mPhysics.fingerX = pointer.x;
        mSettings.mPhysics.fingerY = pointer.y;
    }
    mDragCable->SetButtonDown(buttonDown);
    mDragCable->StepPhysics(nowMs);
    mDragCable->CheckPath();
    for (const auto& cable : mCables)
    {
        // isShowing also covers the ancestors, so cables on a hidden page cost no physics and keep
        // their shape.
        if (cable == nullptr || !cable->GetStyle().isShowing())
            continue;
        cable->StepPhysics(nowMs);
        cable->CheckPath();
    }
}

void CableManager::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("CableManager::timerCallback", [this] {
        // Closed editors keep their tree: the pointer query is an X round trip, so idle managers stop.
        if (!isShowing())
        {
            stopTimer();
            return;
        }
        // A steady clock does not jump when the system time is set, so the time handed to the
        // physics cannot go backwards.
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
        const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
        if (!Poll(static_cast<std::int64_t>(now), getLocalPoint(nullptr, mouse.getScreenPosition()).roundToInt(),
                  mouse.isDragging() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()))
            stopTimer();
    });
}

// One step of the timer, with time and pointer given as arguments; false means that the timer may
// stop.
bool CableManager::Poll(std::int64_t nowMs, juce::Point<int> pointer, bool buttonDown)
{
    Tick(nowMs, pointer, buttonDown);
    // Judged after Tick, so it sees the state the step has left. The pointer is compared with that
    // of the previous poll, since a moving pointer may still push cables.
    const bool still = !buttonDown && mDragState == DragState::None && pointer == mLastPointer && AreCablesAtRest();
    mLastPointer = pointer;
    // Only consecutive still polls count: a single restless one starts again from 0.
    mSettledTicks = still ? mSettledTicks + 1 : 0;
    return mSettledTicks < kSettleTicks;
}

bool CableManager::AreCablesAtRest() const
{
    if (mDragCable->GetStyle().isVisible() && !mDragCable->IsAtRest())
        return false;
    // Hidden cables count as resting. Tick does not step them, so waiting for one to settle would
    // keep the timer running for good.
    return std::all_of(mCables.begin(), mCables.end(), [](const std::unique_ptr<SimulatedCable>& cable) {
        return cable == nullptr || !cable->GetStyle().isShowing() || cable->IsAtRest();
    });
}

void CableManager::WakePolling()
{
    // Reset even when the timer is already running, so that it gets a full settling period after
    // the latest event.
    mSettledTicks = 0;
    // A running timer is left alone because starting it again would restart its interval, and a
    // stream of pointer events could then keep putting off the next tick.
    if (!isTimerRunning() && isShowing() && !mInputs.empty())
        startTimer(kPollMs);
}

void CableManager::OnPointerEvent(juce::Point<float> screenPosition, bool buttonEvent)
{
    // A repeated event at the same position does not wake the timer, but a button event does
    // without any movement.
    const bool moved = mLastPointerEvent != screenPosition;
    mLastPointerEvent = screenPosition;
    if (buttonEvent || moved)
        WakePolling();
}

void CableManager::WatchPointer(bool on)
{
    if (on == mWatchingPointer)
        return;
    mWatchingPointer = on;
    // The pointer is watched over the interface the manager lives in, not desktop-wide: the
    // toolkit polls the pointer ten times a second while any desktop-wide listener exists.
    if (mWatchedTree != nullptr)
        mWatchedTree->removeMouseListener(&mPointerWatch);
    // The listener is removed from the component that was stored and not from one looked up again,
    // since the manager may have changed parents in between.
    mWatchedTree = nullptr;
    if (!on)
        return;
    juce::Component* tree = findParentComponentOfClass<DeclarativeUI::ViewComp>();
    mWatchedTree = tree != nullptr ? tree : getTopLevelComponent();
    // The second argument asks for the events of all nested components too; without it only those
    // of the tree's root would arrive.
    mWatchedTree->addMouseListener(&mPointerWatch, true);
}

void CableManager::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    // A drag cannot go on unseen, so the gesture is closed before the timer stops.
    if (!showing)
        EndGesture();
    StartOrStopTimer(showing);
}

void CableManager::StartOrStopTimer(bool shown)
{
    const bool active = shown && isShowing() && !mInputs.empty();
    // The watch stays on while the manager shows, even after the timer has stopped itself: it is
    // the pointer event that starts the timer again.
    WatchPointer(active);
    if (active)
        WakePolling();
    else
        stopTimer();
}

void CableManager::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // isShowing covers the ancestors and the window as well, so the manager's own flag being on is
    // not enough to keep a gesture alive.
    if (!isShowing())
        EndGesture();
    StartOrStopTimer();
}

void CableManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // A manager taken out of its window, or moved below something hidden, stops showing without
    // its own flag changing, so the same step is needed here.
    if (!isShowing())
        EndGesture();
    StartOrStopTimer();
}

void CableManager::onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* jack, bool showing)
{
    // A gesture whose starting jack disappears is ended first, before the cables are updated.
    if (jack == mPressedJack && !showing)
        EndGesture();
    if (jack == nullptr)
        return;
    // The cables and plugs follow what shows, whether or not the hidden jacks are unplugged.
    UpdateCablesOf(*jack);
    // Unplugging is meant for a jack hidden inside a manager that is itself on screen. Closing the
    // editor hides the jacks as well, and without the last two tests it would wipe the whole
    // patch.
    if (!mSettings.mUnplugHidden || showing || !isVisible() || !isShowing())
        return;
    UnplugHidden(*jack);
}

void CableManager::onSmartComponentDeleted(DeclarativeUI::SmartComponent* jack)
{
    // The gesture ends while the jack's entry is still in the vectors; they are cleared below.
    if (jack == mPressedJack)
        EndGesture();
    // Only the pointers are cleared. The cable and the plugged index remain, since the parameter
    // still holds its connection, so code reading mInputs or mOutputs must expect null entries.
    for (CableInput*& input : mInputs)
        if (input == jack)
            input = nullptr;
    for (CableOutput*& output : mOutputs)
        if (output == jack)
            output = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
