// The console's editor commands: mouse events, clicks and no-argument slots on the components of
// the open editor, found by the names its builder registered, and the repaint zones of its root
// view. They act on the live component tree, on the message thread, as a user's input would.

#include "Remote/RemoteController.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "Remote/IConsoleHost.h"
#include "TutorialNames.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "Widgets/TextBox.h"

#include <boost/signals2/signal.hpp>

#include <map>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::DeclarativeUI::SmartComponent;
namespace DUI = JuceNorvaneLib::DeclarativeUI;

using ClickHandler = std::string (*)(JucedUIBuilder&, const RemoteController::Tokens&);

// The editor commands act on the components of the editor the host has open.
const char* const kNoEditor = "Error: no editor is open: open the instrument's editor, then try again.";

// The console's own signal: a slot without arguments is connected to it, run once and let go.
class ConsoleSignal final : public DUI::Signals
{
public:
    static constexpr const char* kName = InternalPreActionName.data();

    bool RegisterSignalImpl(const std::string& name) override
    {
        if (name != kName)
            return false;
        RegisterSignal(kName, DUI::SignatureOf<void()>, &mSignal);
        return true;
    }
    void Fire() { mSignal(); }

private:
    boost::signals2::signal<void()> mSignal;
};

// The builder of the editor the host has open; null while none is open or its interface is not built.
JucedUIBuilder* OpenEditorBuilder(const IConsoleHost* host)
{
    return host != nullptr ? host->GetOpenEditorBuilder() : nullptr;
}

// A widget of a page not shown yet is made with its page.
SmartComponent* FindComponent(JucedUIBuilder& builder, const std::string& name)
{
    return builder.FindComponent(name);
}

std::string SimulateClick(SmartComponent* component)
{
    if (component == nullptr)
        return "Error: Component doesn't exists ";
    const juce::MouseEvent event = component->MakeSyntheticMouseEvent();
    component->SetForcedHover(true);
    component->mouseDown(event);
    component->mouseUp(event);
    component->SetForcedHover(false);
    return "MouseClick " + component->getName().toStdString();
}

// Selects the playlist at an index of the browser's playlists menu, as a click on its row would.
std::string ClickPlaylist(JucedUIBuilder& builder, const RemoteController::Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'playlist'";
    if (tokens[2].size() > 1)
        return "Error, should be a number between 0-9";
    if (tokens[2].empty() || tokens[2][0] < '0' || tokens[2][0] > '9')
        return "Error: Wrong index";
    auto* menu = dynamic_cast<JuceNorvaneLib::Browser::Views::PlaylistsMenu*>(FindComponent(builder, "Playlist Titles"));
    if (menu == nullptr)
        return "Error: Couldn't get [Playlist Titles] (playlistsmenu) component ";
    const auto index = static_cast<std::size_t>(tokens[2][0] - '0');
    try
    {
        menu->SelectPlaylist(menu->GetNames().at(index));
    }
    catch (const std::exception&)
    {
        return "Error: Wrong index";
    }
    return "Selected playlist " + tokens[2];
}

// A click on the item at an index of a filter panel. The panel's items are drawn, not child
// components: the click is the panel's own click on that item, and "smartfilledchild" finds no
// child component in any item.
std::string ClickSmartFilled(JucedUIBuilder& builder, const RemoteController::Tokens& tokens)
{
    if (tokens.size() != 4)
        return "Error: incorrect number of arguments in command '" + tokens[1] + "'.\n";
    auto* panel = dynamic_cast<JuceNorvaneLib::Browser::Views::SmartFilledComponent*>(FindComponent(builder, tokens[2]));
    if (panel == nullptr)
        return "Error: Component " + tokens[2] + " doesn't exists";
    const bool child = tokens[1] == "smartfilledchild";
    std::size_t index = 0;
    try
    {
        const int read = std::stoi(tokens[3]);
        index = read < 0 ? panel->GetChips().size() : static_cast<std::size_t>(read);
    }
    catch (const std::exception&)
    {
        return (child ? "Error: Wrong index " : "Error: Wrong index") + tokens[3];
    }
    if (child)
        return "Error: Component not found";
    if (index >= panel->GetChips().size())
        return SimulateClick(nullptr);
    // The click rebuilds the items it is given.
    const JuceNorvaneLib::Browser::Views::SmartFilledComponent::Chip chip = panel->GetChips()[index];
    panel->ClickChip(chip, false);
    return "MouseClick " + chip.mName;
}

std::string ClickTextBox(JucedUIBuilder& builder, const RemoteController::Tokens& tokens)
{
    if (tokens.size() != 4)
        return "Error: incorrect number of arguments in command 'textbox'.\n";
    auto* box = dynamic_cast<JuceNorvaneLib::Widgets::TextBox*>(FindComponent(builder, tokens[2]));
    if (box == nullptr)
        return "Error: Component " + tokens[2] + " doesn't exists";
    box->SetTextBoxText(tokens[3]);
    return tokens[2];
}

void LogSignalRefused(const std::string& key, const std::string& component)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    log.Log("gui", CLog::Error, "RemoteController.cpp:operator(): RemoteController - Couldn't connect signal ", key);
    log.Log("gui", CLog::Error, "RemoteController.cpp:SendSignal: RemoteController - Couldn't send signal to : ",
            component);
}

} // namespace

std::string RemoteController::DebugRepaint(const Tokens& tokens)
{
    JucedViewComp* root = OpenEditorBuilder(mHost) != nullptr ? mHost->GetRootView() : nullptr;
    if (root == nullptr)
        return kNoEditor;
    const bool show = tokens.size() > 1 && tokens[1] == "1";
    // Zones already drawn stay on screen until the whole view is drawn again without them.
    if (!show && root->mShowRepaints)
        root->repaint();
    root->mShowRepaints = show;
    return {};
}

std::string RemoteController::CompleteDebugRepaint(const Tokens& tokens, unsigned long index)
{
    if (index != 1)
        return {};
    return CompleteFromCandidates(tokens.size() > 1 ? tokens[1] : std::string(), {"0", "1"}, true);
}

std::string RemoteController::Mouse(const Tokens& tokens)
{
    const std::string action = tokens.size() > 1 ? tokens[1] : std::string();
    const bool press = action == "up" || action == "down";
    if (tokens.size() > 1 && !press && action != "hover")
        return "Error:  Action not found " + action;
    // "mouse up|down component" as help shows it; a word before the component, as the earlier form
    // "mouse up x component" has, is passed over. "mouse hover true|false component".
    const bool counted = press ? tokens.size() == 3 || tokens.size() == 4 : tokens.size() == 4;
    if (!counted)
        return "Error: incorrect number of arguments in command 'mouse'.\nusage:\n" + GetCommand("mouse").usage;
    if (!press && tokens[2] != "true" && tokens[2] != "false")
        return "Error: mouse hover takes true or false, not '" + tokens[2] + "'.";
    const std::string& name = tokens.back();
    JucedUIBuilder* builder = OpenEditorBuilder(mHost);
    if (builder == nullptr)
        return kNoEditor;
    SmartComponent* component = FindComponent(*builder, name);
    if (component == nullptr)
        return "Error: Component doesn't exist " + name;
    if (action == "up")
        component->mouseUp(component->MakeSyntheticMouseEvent());
    else if (action == "down")
        component->mouseDown(component->MakeSyntheticMouseEvent());
    else
        component->SetForcedHover(tokens[2] == "true");
    return "Simulated " + action;
}

std::string RemoteController::Click(const Tokens& tokens)
{
    static const std::map<std::string, ClickHandler> kinds = {
        {"playlist", &ClickPlaylist},
        {"smartfilled", &ClickSmartFilled},
        {"smartfilledchild", &ClickSmartFilled},
        {"textbox", &ClickTextBox},
    };
    JucedUIBuilder* builder = OpenEditorBuilder(mHost);
    if (builder == nullptr)
        return kNoEditor;
    if (tokens.size() > 1)
        if (const auto kind = kinds.find(tokens[1]); kind != kinds.end())
            return kind->second(*builder, tokens);
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'click'.\n";
    return SimulateClick(FindComponent(*builder, tokens[1]));
}

std::string RemoteController::Signal(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'signal'.\n";
    const std::string& slotName = tokens[1];
    const std::string& componentName = tokens[2];
    const std::string failure = "Error while sending signal : " + componentName;
    JucedUIBuilder* builder = OpenEditorBuilder(mHost);
    if (builder == nullptr)
        return kNoEditor;
    DUI::Slots* receiver = nullptr;
    try
    {
        receiver = builder->GetContext().GetSlots(componentName);
    }
    catch (const CException& error)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, failure, " - ", error.what());
        return failure;
    }
    if (receiver == nullptr)
        return failure;
    ConsoleSignal signal;
    DUI::SignalConnector connector(signal, *receiver);
    if (!connector.Connect(ConsoleSignal::kName, slotName))
    {
        LogSignalRefused(std::string(ConsoleSignal::kName) + "void", componentName);
        return "Error";
    }
    signal.Fire();
    connector.Disconnect(ConsoleSignal::kName, slotName);
    return slotName + componentName;
}

} // namespace Norvane::WrapperLib
