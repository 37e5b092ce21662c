#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/CablesKeyboards/CablePlugs.h"
#include "Widgets/CablesKeyboards/SimulatedCable.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class CableInput;
class CableOutput;

// The patch as cables ("cablemanager"). A cable has no state of its own: it is the value of its
// destination's discrete input parameter, whose value index k names the source (value names are the
// sources' "out-target" texts; k up to the none index means unplugged). The manager binds the jacks
// below it by name ("<name> In 1..n", "<name> Out 1..m"), draws one simulated cable per plugged
// input and redraws it from every change of that parameter (gesture, preset, automation, undo), so
// it never draws from its own writes.
//
// Every connected jack that shows holds a plug in its source's colour (drawn above the cables), so
// a connection whose other end is on another page, or in a module out of the rack, is seen as a
// plug with no cable; the jack's tooltip and menu name the other end and its page ("page-names",
// "|"-separated, name the manager's pages: its children that hold jacks), and a click on such a
// plug, or the menu's "Go to" item, asks for that page ("GoToPage"(page index, or its "page-tabs"
// entry: "_"-separated, the tab of each named page)).
// The ends of connections inside a module out of the rack are shown by the rack itself, which asks
// for them (ConnectionEndsBelow) whenever a connection or what shows changes (ConnectionsChanged).
//
// Edits: dragging out of an output onto an input connects it; dragging a plugged input unplugs it
// and carries the cable to another input (or away: unplugged), from its source when that shows and
// from the pressed jack when it does not; dragging out of a free input onto an output connects it;
// the jacks' right-click menus list the sources or destinations by family and remove connections.
// Each edit is an ordinary parameter write k / (N - 1), and a gesture that starts on an input is
// one undo step. A jack that stops showing (a module taken out of the rack) unplugs its cables,
// those of a whole module as one undo step, never while the controller is busy loading. A manager
// over several pages of a fixed rack ("unplug-hidden" 0) keeps the cables of the jacks its pages
// hide, and a cable hidden with its page shows again as it rested.
// A page of the manager that the builder makes when it first shows ("build" "when-shown") has its
// jacks bound once it is made; until then its jacks' ends of cables are shown from their
// description (the jack's name and page, the source's colour) and the parameters, as plugs and
// notes on the pages that show, and "Go to" asks for that page.
//
// Thread: the message thread only (mouse, timer, parameter notifications, slots).
class CableManager : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     private juce::Timer
{
public:
    enum class DragState
    {
        None = 0,
        FromFreeInput = 1,
        Replugging = 2,
        FromOutput = 3,
    };

    struct Settings
    {
        int mNbInputs = 0;
        int mNbOutputs = 0;
        int mNoneIndex = 0;
        // Off for a rack whose pages hide jacks: hiding them is not taking a module out.
        bool mUnplugHidden = true;
        // The names of the pages, in child order; a page without one is named by its title.
        std::vector<std::string> mPageNames;
        // "page-tabs": the index, in the page group "GoToPage" drives, of each named page (the
        // manager's pages need not be that group's first ones); empty: the page's own index.
        std::vector<int> mPageTabs;
        Physics mPhysics;
    };

    struct MenuItem
    {
        int mIndex = 0;
        bool mEnabled = true;
    };
    // In an input sub-menu (shown on outputs) the items are input positions; in an output sub-menu
    // (shown on inputs) they are value indices.
    struct SubMenu
    {
        std::string mTitle;
        std::vector<MenuItem> mItems;
        bool mEnabled = true;
    };

    // Menu ids: 1 the default connection, 2 remove, 10 + index an item.
    static constexpr int kBypassItem = 1;
    static constexpr int kRemoveItem = 2;
    static constexpr int kGoToSourceItem = 3;
    static constexpr int kFirstIndexItem = 10;
    // An output's "Go to" items, by input position.
    static constexpr int kFirstGoToItem = 100000;

    // Throws CException when there is no input, the ids are not one per input or a parameter is not
    // discrete.
    CableManager(const std::string& name, const Settings& settings, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& inputParamIds, IPresetManager* presets);
    ~CableManager() override;

    static std::unique_ptr<CableManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared, IPresetManager* presets);

    // Binds the jacks; throws CException for a missing, doubled or unbound jack, or for inputs
    // whose parameters list other sources than the first one. A jack of a page still to be made is
    // bound when that page is made.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* jack, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* jack, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* jack, const juce::MouseEvent& e) override;
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* jack, bool showing) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* jack) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Closed (or its page hidden), the manager neither polls nor watches the pointer.
    void OnShowingChanged(bool showing) override;

    // One simulation tick at now (ms): the finger follows the pointer (manager coordinates) unless
    // a button is down, the drag cable and every showing cable step and redraw when they moved.
    void Tick(std::int64_t nowMs, juce::Point<int> pointer, bool buttonDown);
    // One poll of the pointer: a Tick, and whether polling must go on. An idle rack costs nothing:
    // once the cables have rested under a still pointer, with no button down and no drag, for
    // kSettleTicks polls (long enough for the hover fade to end), polling stops; the pointer's next
    // move or press anywhere in the interface, a cable drawn anew or the manager shown again starts
    // it again.
    bool Poll(std::int64_t nowMs, juce::Point<int> pointer, bool buttonDown);
    bool IsPolling() const { return isTimerRunning(); }
    // A pointer event of the interface (screen coordinates) the manager watches: a press, a drag, or
    // a move or exit to another place wakes the polling. The toolkit sends a move to the place the
    // pointer already is whenever any component is shown, hidden or moved (a list refilled on a page
    // out of sight); such a move wakes nothing, or a still pointer would cost a second of polls.
    void OnPointerEvent(juce::Point<float> screenPosition, bool buttonEvent);
    static constexpr int kPollMs = 25;
    static constexpr int kSettleTicks = 24;

    // Redraws input position i from its parameter (hidden when unplugged or a jack is hidden), its
    // plugs and its jacks' notes.
    void UpdateCable(int position);
    // Unplugs, as one undo step, every connection with a jack inside the component (a module taken
    // out of the rack); nothing while the controller is busy loading.
    void UnplugBelow(const juce::Component& component);
    // The page (the manager's child) that holds a jack, -1 for none; where the jack is, as its
    // notes say it: the page's name, or "out of the rack" when hidden inside its page.
    int PageOf(const juce::Component& jack) const;
    std::string PlaceOf(const juce::Component& jack) const;
    // Asks for the page of a jack ("GoToPage"); a jack out of the rack is pointed out by its rack.
    void GoToPageOf(const juce::Component& jack);

    // One end of a connection: the input position and the source's value index, whether the end
    // is the input, the cable's colour and what it connects to ("Ramp to Mixer 12 Audio Input (out
    // of the rack)").
    struct ConnectionEnd
    {
        int mPosition = 0;
        int mValueIndex = 0;
        bool mAtInput = true;
        std::uint32_t mColour = 0;
        std::string mText;
    };
    // The ends of the connections whose jacks lie inside the component, inputs first.
    std::vector<ConnectionEnd> ConnectionEndsBelow(const juce::Component& component);
    // Fires after a connection was drawn again (a new value, or one of its jacks shown or hidden).
    boost::signals2::signal<void()>& ConnectionsChanged() { return mConnectionsChanged; }
    const CablePlugs& GetPlugs() const { return *mPlugs; }
    int CountDrawnCables() const;
    // The value index the input at position holds.
    int GetValueIndex(int position);
    // The value index the input at position was last drawn with (-1: unplugged, or no such input).
    int GetDrawnIndex(int position) const
    {
        return position >= 0 && position < static_cast<int>(mPluggedIndex.size()) ? mPluggedIndex[static_cast<std::size_t>(position)]
                                                                                : -1;
    }
    // Writes value index k to the parameter as k / (N - 1), clamped to the parameter's values.
    void WriteIndex(std::uint32_t paramId, int k);

    // The menus of a jack as they would be shown, and what a chosen id does.
    juce::PopupMenu BuildInputMenu(const CableInput& jack);
    void ApplyInputMenuChoice(const CableInput& jack, int id);
    juce::PopupMenu BuildOutputMenu(int valueIndex);
    void ApplyOutputMenuChoice(int valueIndex, int id);

    // "display-order" lists; throw CException on lists that name nothing.
    void AddInputSubMenu(const std::string& title, const std::string& order);
    void AddOutputSubMenu(const std::string& title, const std::string& order);
    // The menu slots: the item number counts through all sub-menus of the kind in order.
    void SetMenuItemEnabled(bool inputMenus, int item, bool enabled);
    void SetSubMenuEnabled(bool inputMenus, int subMenu, bool enabled);

    const Settings& GetSettings() const { return mSettings; }
    const Physics& GetPhysics() const { return mSettings.mPhysics; }
    DragState GetDragState() const { return mDragState; }
    // The cable of the input at position; null while that input's page waits (its cable is made
    // with the page's jacks).
    SimulatedCable* GetCable(int position) const;
    SimulatedCable& GetDragCable() const { return *mDragCable; }
    // The input jack at position, and the output jack of value index k (null for an index without
    // one); a jack whose page waits is made with its page first.
    CableInput* GetInput(int position);
    CableOutput* GetOutput(int valueIndex);
    // The same, making nothing: null for a jack whose page waits.
    CableInput* GetBoundInput(int position) const;
    CableOutput* GetBoundOutput(int valueIndex) const;
    std::size_t GetOutputTableSize() const { return mOutputs.size(); }
    const std::vector<SubMenu>& GetInputSubMenus() const { return mInputSubMenus; }
    const std::vector<SubMenu>& GetOutputSubMenus() const { return mOutputSubMenus; }
    bool IsUndoGroupOpen() const { return mGestureStep.has_value() && mGestureStep->IsOpen(); }

private:
    // A "display-order" list read, with what its items are checked against.
    struct SubMenuList
    {
        std::string mError;
        std::vector<int> mPieces;
        int mValues = 0;
        int mInputs = 0;
    };

    // Tells the manager of every pointer event in the process's windows (a global listener).
    class PointerWatch final : public juce::MouseListener
    {
    public:
        explicit PointerWatch(CableManager& owner) : mOwner(owner) {}
        void mouseMove(const juce::MouseEvent& e) override { mOwner.OnPointerEvent(e.getScreenPosition().toFloat(), false); }
        void mouseDrag(const juce::MouseEvent& e) override { mOwner.OnPointerEvent(e.getScreenPosition().toFloat(), true); }
        void mouseDown(const juce::MouseEvent& e) override { mOwner.OnPointerEvent(e.getScreenPosition().toFloat(), true); }
        void mouseUp(const juce::MouseEvent& e) override { mOwner.OnPointerEvent(e.getScreenPosition().toFloat(), true); }
        void mouseExit(const juce::MouseEvent& e) override { mOwner.OnPointerEvent(e.getScreenPosition().toFloat(), false); }

    private:
        CableManager& mOwner;
    };

    void timerCallback() override;
    void WakePolling();
    void WatchPointer(bool on);
    bool AreCablesAtRest() const;
    SubMenuList ReadSubMenuList(const std::string& order);
    // shown: what the tree last said of its showing (a host may hide the editor's window while the
    // toolkit still sees it showing).
    void StartOrStopTimer(bool shown = true);
    // A jack of a page still to be made, as its description gives it.
    struct DescribedJack
    {
        std::uint32_t mParamId = 0;
        std::string mOutTarget;
        std::string mTooltip;
        std::uint32_t mColour = 0;
    };
    // A jack not made yet: what its notes and the far ends of its cables show.
    struct WaitingJack
    {
        std::string mName;
        const juce::Component* mPage = nullptr;
        std::uint32_t mColour = 0;
    };
    void DescribeWaitingJacks(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    void BindInputs();
    void BindOutputs();
    void BindInput(CableInput& jack, const std::string& jackName, int number);
    void BindOutput(CableOutput& jack, const std::string& jackName);
    // A jack the build left for its page: true when it waits for it (bound once the page is made).
    bool WaitForPage(const std::string& jackName, bool input);
    // Binds the jacks of a page just made.
    void BindPage(const juce::Component& page);
    // Where a cable made for the input at position goes among the children (-1: on top).
    int CableZOrder(std::size_t position) const;
    const WaitingJack* WaitingInput(int position) const;
    const WaitingJack* WaitingOutput(int valueIndex) const;
    std::uint32_t SourceColour(int valueIndex) const;
    // The far end's place in a note: the page's name of a jack still waiting for its page.
    std::string PageName(const juce::Component& page) const;
    void CheckSameSources();
    int FindInput(const DeclarativeUI::SmartComponent* jack) const;
    int FindOutput(const DeclarativeUI::SmartComponent* jack) const;
    int InputNoneIndex(const CableInput& jack) const;
    juce::Point<int> CentreOf(const DeclarativeUI::SmartComponent& jack) const;
    void SetJacksHighlighted(bool inputs, bool outputs);
    void StartGesture(DeclarativeUI::SmartComponent& jack, juce::Point<int> pointer);
    void FinishGesture(DeclarativeUI::SmartComponent* target);
    void EndGesture();
    DeclarativeUI::SmartComponent* JackAt(juce::Point<int> point) const;
    void UnplugHidden(DeclarativeUI::SmartComponent& jack);
    // Redraws the cables that end on a jack (shown or hidden with its page).
    void UpdateCablesOf(const DeclarativeUI::SmartComponent& jack);
    // The jack and every component between it and the manager are visible.
    bool IsShownHere(const juce::Component& jack) const;
    void ShowMenuFor(DeclarativeUI::SmartComponent& jack);
    void ShowCable(SimulatedCable& cable, juce::Point<int> from, juce::Point<int> to, std::uint32_t colour);
    // The plug and the note of output k from the connections drawn.
    void RefreshOutput(int valueIndex);
    void RefreshInputNote(int position, const CableOutput* source);
    // The jack on another page (or hidden) that a click on this one's plug goes to; null for none.
    const juce::Component* FarEndOf(const DeclarativeUI::SmartComponent& jack) const;
    std::string SourceName(int valueIndex);
    std::string JackName(const CableInput& input);
    void FindPages();
    IUndoSystem* UndoSystem() const;

    // Where a cable was last seeded: shown again unchanged, it keeps the shape it rested in.
    struct Seeded
    {
        int mValueIndex = 0;
        juce::Point<int> mFrom;
        juce::Point<int> mTo;
        bool operator==(const Seeded&) const = default;
    };

    Settings mSettings;
    std::vector<std::uint32_t> mInputParamIds;
    std::unique_ptr<CablePlugs> mPlugs;
    std::vector<std::optional<Seeded>> mSeeded;
    // The value index each input holds as last drawn (-1: unplugged).
    std::vector<int> mPluggedIndex;
    std::vector<juce::Component*> mPages;
    // The build's owner of the waiting pages, and the jacks on them by title (from the description).
    const void* mBuildOwner = nullptr;
    std::unordered_map<std::string, DescribedJack> mDescribed;
    std::vector<std::optional<WaitingJack>> mWaitingInputs;
    std::vector<std::optional<WaitingJack>> mWaitingOutputs;
    std::vector<const juce::Component*> mPagesBoundLater;
    boost::signals2::signal<void(int)>* mGoToPage = nullptr;
    boost::signals2::signal<void()> mConnectionsChanged;
    std::vector<std::unique_ptr<SimulatedCable>> mCables;
    // The inputs whose page waited at the build: their cables, made with the page, stack above the
    // others in the order of their positions, as if made at the build.
    std::vector<bool> mCableMadeLater;
    std::unique_ptr<SimulatedCable> mDragCable;
    std::vector<CableInput*> mInputs;
    std::vector<CableOutput*> mOutputs;
    std::vector<SubMenu> mInputSubMenus;
    std::vector<SubMenu> mOutputSubMenus;
    // "ComponentDraggedY": the pointer's y in the manager while a jack is dragged (for a view that
    // scrolls along).
    boost::signals2::signal<void(int)>* mDraggedY = nullptr;
    DragState mDragState = DragState::None;
    int mDraggedOutputIndex;
    DeclarativeUI::SmartComponent* mPressedJack = nullptr;
    // The undo step of a gesture started on an input, from its start to its end.
    std::optional<UndoTransactionScope> mGestureStep;
    IPresetManager* mPresets;
    PointerWatch mPointerWatch{*this};
    bool mWatchingPointer = false;
    // Where the last pointer event the watch passed on was, on the screen.
    std::optional<juce::Point<float>> mLastPointerEvent;
    // Where the pointer watch listens (the interface's root view), while it watches.
    juce::Component::SafePointer<juce::Component> mWatchedTree;
    juce::Point<int> mLastPointer;
    int mSettledTicks = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
