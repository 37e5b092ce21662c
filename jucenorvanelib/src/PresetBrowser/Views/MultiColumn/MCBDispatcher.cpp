/*
 * Stands in front of several browsers, its direct children, and keeps one of them active. Slots,
 * keys and parameter changes come in here and either go to the active browser or choose another;
 * the browsers report back through the listener calls, and only the active one's texts are sent on
 * as signals. The children must be loaded before any of this works, because
 * UpdateAfterChildrenLoading collects the browsers, and their child order gives the indices used
 * everywhere else.
 */
#include "PresetBrowser/Views/MultiColumn/MCBDispatcher.h"

#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "SharedConstants.h"

#include <CLog.h>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

MCBDispatcher::MCBDispatcher(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                             std::string defaultBrowser)
    : SmartComponent(name)
    , IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters)
    , mDefaultBrowser(std::move(defaultBrowser))
{
    // Without a bound parameter the id is kNoParam, and OnParamValueChanged then ignores every
    // change.
    const std::vector<std::uint32_t> ids = IdsByRole(parameters);
    mSelectedItemId = ids.empty() ? kNoParam : ids.front();
    // The keys are entered now with null signals because RegisterSignalImpl and OnBrowserSignal
    // recognise a name by its presence in the map.
    for (const char* signal : {"ItemNameChanged", "ItemPathChanged", "ParentItemNameChanged",
                               "FirstColumnItemNameChanged"})
        mTextSignals[signal] = nullptr;
}

MCBDispatcher::~MCBDispatcher()
{
    // The browsers may outlive the dispatcher in the component tree.
    for (auto& browser : mListenedBrowsers)
        if (browser != nullptr)
            browser->SetListener(nullptr);
}

std::unique_ptr<MCBDispatcher> MCBDispatcher::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes a(node, shared);
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = {std::string(MCBBoundParameterNames[0])};
    return std::make_unique<MCBDispatcher>(name, parameters, a.Text("default-browser"));
}

// The default browser is activated before the dispatcher becomes a listener, so what that first
// Show reports does not come back here. With no default, or one that matches no child, there is no
// active browser until a slot, a parameter change or a focused browser picks one.
void MCBDispatcher::UpdateAfterChildrenLoading()
{
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (auto* browser = dynamic_cast<IMCBBrowser*>(getChildComponent(i)))
            mBrowsers.push_back(browser);
    if (!mDefaultBrowser.empty())
        ActivateBrowserByName(mDefaultBrowser);
    for (IMCBBrowser* browser : mBrowsers)
    {
        browser->SetListener(this);
        mListenedBrowsers.emplace_back(browser);
    }
}

// Null means no choice has been made yet or the index lies past the end, so callers have to test
// the result. The error is logged only when there are browsers to choose from.
IMCBBrowser* MCBDispatcher::GetActiveBrowser() const
{
    if (mHasActiveIndex && mActiveIndex < mBrowsers.size())
        return mBrowsers[mActiveIndex];
    if (!mBrowsers.empty())
        NORVANE_LOG("gui", CLog::Error, getName().toStdString(), " has no active browser.");
    return nullptr;
}

// An index past the end is accepted: it hides every browser and is still emitted. Asking for the
// index already active does nothing, so a hidden active browser is not shown again this way.
void MCBDispatcher::ActivateBrowserAt(std::size_t index)
{
    if (mHasActiveIndex && mActiveIndex == index)
        return;
    // The index is stored before any browser is shown or hidden, so a report arriving during the
    // loop is judged against the new choice: a focus report from the browser being shown finds it
    // active already and starts no second switch.
    mActiveIndex = index;
    mHasActiveIndex = true;
    for (std::size_t j = 0; j < mBrowsers.size(); ++j)
        if (j == index)
            mBrowsers[j]->Show();
        else
            mBrowsers[j]->setVisible(false);
    Emit("MCBDispatcher", mActiveBrowserChanged, static_cast<int>(index));
}

// The search does not stop at a match, so of several browsers with the same name the last ends up
// active. An unknown name changes nothing.
void MCBDispatcher::ActivateBrowserByName(const std::string& name)
{
    for (std::size_t i = 0; i < mBrowsers.size(); ++i)
        if (mBrowsers[i]->getName().toStdString() == name)
            ActivateBrowserAt(i);
}

void MCBDispatcher::Show()
{
    setVisible(true);
    IMCBBrowser* active = GetActiveBrowser();
    for (IMCBBrowser* browser : mBrowsers)
        if (browser == active)
            browser->Show();
        else
            browser->Hide();
}

void MCBDispatcher::LayoutChildren()
{
    // isShowing also requires the parents to be visible, so a layout made while the picker is
    // closed hides nothing.
    SmartComponent::LayoutChildren();
    // A window resized under an open picker would leave it floating at a stale place.
    if (isShowing())
        Hide();
}

bool MCBDispatcher::keyPressed(const juce::KeyPress& key)
{
    // With no active browser the key counts as unhandled, which lets JUCE offer it to the parent
    // component.
    IMCBBrowser* active = GetActiveBrowser();
    return active != nullptr && active->keyPressed(key);
}

bool MCBDispatcher::RegisterSignalImpl(const std::string& name)
{
    if (const auto it = mTextSignals.find(name); it != mTextSignals.end())
    {
        it->second = CreateSignal<void(const std::string&)>(name);
        return true;
    }
    if (name == "ActiveBrowserChanged")
    {
        mActiveBrowserChanged = CreateSignal<void(int)>(name);
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool MCBDispatcher::RegisterSlotImpl(const std::string& name)
{
    using Action = void (IMCBBrowser::*)();
    // Built once and shared by all dispatchers, which works because it holds member functions and
    // no browser.
    static const std::unordered_map<std::string, Action> actions{
        {"Next", &IMCBBrowser::Next},
        {"Back", &IMCBBrowser::Back},
        {"Previous", &IMCBBrowser::Previous},
        {"Validate", &IMCBBrowser::Validate},
        {"OpenBrowser", &IMCBBrowser::Show},
        {"CloseBrowser", &IMCBBrowser::Hide},
        {"SelectRandom", &IMCBBrowser::SelectRandom},
        {"NavigateToNext", &IMCBBrowser::NavigateToNext},
        {"NavigateToPrevious", &IMCBBrowser::NavigateToPrevious},
        {"ToggleVisibleBrowser", &IMCBBrowser::ToggleVisibleBrowser},
    };
    if (const auto it = actions.find(name); it != actions.end())
    {
        const Action action = it->second;
        // The active browser is looked up at each call, not at registration, so a connected slot
        // follows every later switch. The action is captured by value because the iterator ends
        // with this function.
        CreateSlot<void()>(name, [this, action] {
            if (IMCBBrowser* active = GetActiveBrowser())
                (active->*action)();
        });
        return true;
    }
    if (name == "ChangeActiveBrowserIndex")
    {
        // With three browsers, -1 becomes 3: all are hidden and ActiveBrowserChanged carries 3.
        CreateSlot<void(int)>(name, [this](int index) {
            // A negative index names no browser, as one past the end does.
            ActivateBrowserAt(index < 0 ? mBrowsers.size() : static_cast<std::size_t>(index));
        });
        return true;
    }
    if (name == "ChangeActiveBrowserString")
    {
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { ActivateBrowserByName(text); });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void MCBDispatcher::OnParamValueChanged(std::uint32_t paramId)
{
    // The kNoParam test is needed because an unbound dispatcher holds that same value, which would
    // otherwise count as a match.
    if (paramId == kNoParam || paramId != mSelectedItemId || mBrowsers.empty())
        return;
    const std::string path = GetParameterController(static_cast<int>(paramId))->GetDataText();
    if (path.empty())
        return;
    // The first browser in child order that has the item wins; when none has it, the active
    // browser stays as it is.
    for (std::size_t i = 0; i < mBrowsers.size(); ++i)
        if (mBrowsers[i]->HasItem(path))
        {
            ActivateBrowserAt(i);
            return;
        }
}

void MCBDispatcher::OnBrowserSignal(IMCBBrowser& browser, const std::string& name, const std::string& text)
{
    // Browsers in the background may change their selection too; their texts stop here.
    if (&browser != GetActiveBrowser())
        return;
    if (const auto it = mTextSignals.find(name); it != mTextSignals.end())
        Emit("MCBDispatcher", it->second, text);
    else
        NORVANE_LOG("gui", CLog::Error, "Signal not found for browser ", getName().toStdString(), " : ", name);
}

void MCBDispatcher::OnBrowserFocused(IMCBBrowser& browser)
{
    if (&browser != GetActiveBrowser())
        ActivateBrowserByName(browser.getName().toStdString());
}

void MCBDispatcher::OnBrowserHidden(IMCBBrowser& browser)
{
    // Only a report from the active browser while it is still visible closes the whole dispatcher.
    // One that is already invisible, as after a switch, leaves it open.
    if (&browser == GetActiveBrowser() && browser.isVisible())
        Hide();
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
