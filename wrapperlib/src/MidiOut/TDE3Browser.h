#pragma once

#include "MidiOut/ITDE3BrowserHost.h"
#include "MidiOut/ScreenButton.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// What the third-generation controller's screen buttons, encoder and push button do, by what the
// user is doing: one state object at a time, the last one left kept until the next transition.
// Message thread only.
class TDE3Browser
{
public:
    enum StateId
    {
        kBrowsingPresets = 0,
        kBrowsingFilters = 1,
        kControllingPart = 2,
        kAddingOrReplacingPart = 3,
        kEditingParts = 4,
        kEditingPart1 = 5,
        kEditingPart2 = 6,
        kRemovePart2 = 7,
    };
    enum class PartSetting
    {
        Octave = 0,
        MidiChannel = 1,
    };

    class State
    {
    public:
        explicit State(TDE3Browser& owner) : mOwner(owner) {}
        virtual ~State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        virtual int GetId() const = 0;
        virtual void OnEnter(State* /*previous*/) {}
        virtual void OnExit(State* /*next*/) {}
        // False: not handled, the controller's default applies.
        virtual bool OnValidate(bool /*pressed*/) { return false; }
        virtual bool OnEncoder(int /*step*/, float /*value*/) { return false; }
        virtual void OnButton(int /*index*/, bool /*pressed*/) {}
        // Fills the four buttons, writing the LED of every button it touches.
        virtual void Refresh() = 0;
        // Fills the four buttons, writing an LED only where the state's rules say so.
        virtual void RefreshChanged() = 0;
        virtual bool IsEditingParts() const { return false; }

    protected:
        TDE3Browser& mOwner;
    };

    enum class LedWrite
    {
        Always,
        IfChanged,
        Never,
    };

    explicit TDE3Browser(ITDE3BrowserHost& host);
    ~TDE3Browser();
    TDE3Browser(const TDE3Browser&) = delete;
    TDE3Browser& operator=(const TDE3Browser&) = delete;

    // Makes the state current: the one before it is kept as previous (and the older one dropped);
    // exit and enter run only once the browser is active. Always true.
    bool SetState(std::unique_ptr<State> state);

    // Each does nothing when the browser is active and that state is already current.
    void EnterBrowsingPresets();
    void EnterBrowsingFilters();
    void EnterControllingPart();
    void EnterAddingOrReplacingPart();
    void EnterEditingParts();
    void EnterEditingPart(int part, PartSetting setting);
    void EnterRemovePart2();
    // AddingOrReplacingPart while a part is browsed for, else BrowsingPresets.
    void EnterBrowsingForCurrentTarget();

    State& GetCurrent() { return *mCurrent; }
    int GetCurrentId() const { return mCurrent->GetId(); }
    // -1 before the first transition.
    int GetPreviousId() const { return mPrevious ? mPrevious->GetId() : -1; }
    bool IsActive() const { return mActive; }
    const std::array<ScreenButton, 4>& GetButtons() const { return mButtons; }

    // ---- for the states
    ITDE3BrowserHost& Host() { return mHost; }
    void WriteButton(int index, std::string label, std::uint16_t icon, std::int32_t style, std::int32_t led,
                     LedWrite write);
    void RefreshBrowseButtons(bool changedOnly);

private:
    bool IsCurrent(int id) const { return mActive && mCurrent && mCurrent->GetId() == id; }

    ITDE3BrowserHost& mHost;
    bool mActive = false;
    std::unique_ptr<State> mCurrent;
    std::unique_ptr<State> mPrevious;
    std::vector<std::unique_ptr<State>> mRetired;
    int mTransitionDepth = 0;
    std::array<ScreenButton, 4> mButtons{};
};

} // namespace Norvane::WrapperLib
