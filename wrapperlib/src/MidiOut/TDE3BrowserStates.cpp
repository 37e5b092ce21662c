/*
 * Defines what the buttons, encoder and push button do in each state of the browser. A state holds
 * little data of its own: it acts on the host through mOwner and moves on by calling an Enter
 * method, which replaces it with a newly made object. Entry and exit hooks keep the host's display
 * and modes in step with the current state. Handlers act on the press of a button and ignore its
 * release.
 */
#include "MidiOut/TDE3BrowserStates.h"

#include <algorithm>
#include <array>
#include <string>

namespace Norvane::WrapperLib::TDE3BrowserStates {

namespace {

using LedWrite = TDE3Browser::LedWrite;
using PartSetting = TDE3Browser::PartSetting;

// Each row: label, icon, LED; style 0. Written whole on every refresh.
struct FixedButton
{
    const char* mLabel;
    std::uint16_t mIcon;
    std::int32_t mLed;
};
using FixedButtons = std::array<FixedButton, 4>;

// Sends all four LEDs even when unchanged, so states with fixed buttons behave the same in Refresh
// and RefreshChanged.
void WriteFixed(TDE3Browser& owner, const FixedButtons& buttons)
{
    for (int i = 0; i < 4; ++i)
    {
        const FixedButton& b = buttons[static_cast<std::size_t>(i)];
        owner.WriteButton(i, b.mLabel, b.mIcon, 0, b.mLed, LedWrite::Always);
    }
}

// A step of the encoder or of the arrow buttons through the results.
void Step(TDE3Browser& owner, int step)
{
    owner.Host().StepPreset(step, true);
}

class BrowsingPresets final : public TDE3Browser::State
{
public:
    using State::State;
    int GetId() const override { return TDE3Browser::kBrowsingPresets; }
    void OnEnter(State* previous) override
    {
        // Coming back from AddingOrReplacingPart does not show the browsed preset again; entry
        // from another state, or with no previous one, does.
        if (previous == nullptr || previous->GetId() != TDE3Browser::kAddingOrReplacingPart)
            mOwner.Host().ShowBrowsedPreset();
    }
    void OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return;
        switch (index)
        {
        case 0: mOwner.EnterBrowsingFilters(); break;
        case 1: mOwner.Host().ToggleCurrentPresetLiked(); break;
        case 2: Step(mOwner, -1); break;
        case 3: Step(mOwner, 1); break;
        default: break;
        }
    }
    void Refresh() override { mOwner.RefreshBrowseButtons(false); }
    void RefreshChanged() override { mOwner.RefreshBrowseButtons(true); }
};

// Lets the user pick a filter. Button 0 accepts, button 1 cancels, and buttons 2 and 3 move
// through the filters. The outcome is settled in OnExit, so it also covers a transition started
// from outside this class.
class BrowsingFilters final : public TDE3Browser::State
{
public:
    using State::State;
    int GetId() const override { return TDE3Browser::kBrowsingFilters; }
    void OnEnter(State*) override { mOwner.Host().SetFilterBrowsing(true); }
    void OnExit(State*) override
    {
        // Leaving without choosing keeps the filters as they were before the list opened.
        if (!mValidated)
            mOwner.Host().ValidateFilterDefault(false);
        // Undoes the SetFilterBrowsing(true) of OnEnter on every exit, accepted or not.
        mOwner.Host().SetFilterBrowsing(false);
    }
    bool OnValidate(bool pressed) override
    {
        // Both press and release are passed on, and true keeps the controller's default from
        // applying. This does not set mValidated, so only button 0 counts as accepting the choice
        // for OnExit.
        mOwner.Host().ValidateFilterDefault(pressed);
        return true;
    }
    bool OnEncoder(int step, float value) override
    {
        mOwner.Host().BrowseFilterDefault(step, value);
        return true;
    }
    void OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return;
        switch (index)
        {
        case 0:
            // Must be set before the host is called: if that call leads to a transition, OnExit
            // runs inside it and would otherwise take the path for leaving without choosing.
            mValidated = true;
            mOwner.Host().LeaveFilterBrowsing();
            break;
        case 1:
            // Clears a true left by an earlier press of button 0 that did not leave this state, so
            // that OnExit cancels.
            mValidated = false;
            mOwner.EnterBrowsingForCurrentTarget();
            break;
        case 2: mOwner.Host().ShowFilterAt(-1); break;
        case 3: mOwner.Host().ShowFilterAt(1); break;
        default: break;
        }
    }
    void Refresh() override { WriteFixed(mOwner, kButtons); }
    void RefreshChanged() override { WriteFixed(mOwner, kButtons); }

private:
    static constexpr FixedButtons kButtons = {{{"", 2, 1}, {"", 61, 1}, {"", 59, 1}, {"", 60, 1}}};
    // False in each new object, and every entry through EnterBrowsingFilters makes a new one, so
    // an earlier acceptance never carries over.
    bool mValidated = false;
};

// Shares its button content with BrowsingPresets, but button 1 opens AddingOrReplacingPart instead
// of toggling the liked mark.
class ControllingPart final : public TDE3Browser::State
{
public:
    using State::State;
    int GetId() const override { return TDE3Browser::kControllingPart; }
    void OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return;
        switch (index)
        {
        case 0: mOwner.EnterBrowsingFilters(); break;
        case 1: mOwner.EnterAddingOrReplacingPart(); break;
        case 2: Step(mOwner, -1); break;
        case 3: Step(mOwner, 1); break;
        default: break;
        }
    }
    void Refresh() override { mOwner.RefreshBrowseButtons(false); }
    void RefreshChanged() override { mOwner.RefreshBrowseButtons(true); }
};

// Steps through presets for one part slot. Button 1 goes back to whole presets, and button 0 opens
// the filters, from which cancelling returns here while the host still reports a browsed part.
class AddingOrReplacingPart final : public TDE3Browser::State
{
public:
    using State::State;
    int GetId() const override { return TDE3Browser::kAddingOrReplacingPart; }
    bool IsEditingParts() const override { return true; }
    void OnEnter(State*) override
    {
        ITDE3BrowserHost& host = mOwner.Host();
        // A slot already being browsed for is kept, for example after a visit to the filters.
        // Otherwise the part selector decides, limited to 0 to 2, so a selector of -1 gives 0 and
        // one of 3 gives 2.
        if (host.GetBrowsedPart() == 0)
            host.SelectSlotForPartEdit(std::clamp(host.GetPartSelector(), 0, 2));
        host.RedrawShownPreset();
    }
    void OnExit(State* next) override
    {
        // Opening the filters is a detour within the same part browsing, so the macro page and
        // part LED are reset only when going elsewhere.
        if (next == nullptr || next->GetId() != TDE3Browser::kBrowsingFilters)
            mOwner.Host().ResetMacroPageAndPartLED();
    }
    void OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return;
        switch (index)
        {
        case 0: mOwner.EnterBrowsingFilters(); break;
        case 1: mOwner.EnterBrowsingPresets(); break;
        case 2: Step(mOwner, -1); break;
        case 3: Step(mOwner, 1); break;
        default: break;
        }
    }
    void Refresh() override { mOwner.RefreshBrowseButtons(false); }
    void RefreshChanged() override { mOwner.RefreshBrowseButtons(true); }
};

// Shows the ranges of both parts. The encoder has two roles, switched by the push button: choosing
// one of four fields, or changing the value of the chosen one. The mode and the field are kept by
// the host, so they do not start afresh with each new object of this class.
class EditingParts final : public TDE3Browser::State
{
public:
    using State::State;
    int GetId() const override { return TDE3Browser::kEditingParts; }
    bool IsEditingParts() const override { return true; }
    void OnEnter(State*) override { mOwner.Host().ShowPartRanges(); }
    bool OnValidate(bool pressed) override
    {
        ITDE3BrowserHost& host = mOwner.Host();
        // Only the press toggles the mode; the release is still reported as handled, so the
        // controller's default does not apply to it.
        if (pressed)
        {
            host.SetRangeEditing(!host.IsRangeEditing());
            host.ShowPartRanges();
        }
        return true;
    }
    bool OnEncoder(int step, float) override
    {
        ITDE3BrowserHost& host = mOwner.Host();
        if (host.IsRangeEditing())
            host.ChangePartRangeField(host.GetRangeField(), step);
        else
        {
            // Four fields in a ring.
            int field = host.GetRangeField() + step;
            // From field 3 a step of 1 gives 4, which becomes 0; from field 0 a step of -1 gives
            // -1, which becomes 3.
            if (field < 0)
                field = 3;
            else if (field == 4)
                field = 0;
            host.SetRangeField(field);
        }
        host.ShowPartRanges();
        return true;
    }
    void OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return;
        switch (index)
        {
        case 0: mOwner.EnterBrowsingPresets(); break;
        case 1: mOwner.EnterEditingPart(1, PartSetting::Octave); break;
        case 2: mOwner.EnterEditingPart(2, PartSetting::Octave); break;
        case 3: mOwner.EnterRemovePart2(); break;
        default: break;
        }
    }
    void Refresh() override { WriteFixed(mOwner, kButtons); }
    void RefreshChanged() override { WriteFixed(mOwner, kButtons); }

private:
    static constexpr FixedButtons kButtons = {{{"", 2, 1}, {"P1", 39, 1}, {"P2", 39, 1}, {"P2", 10, 1}}};
};

// Edits the octave or the MIDI channel of one part. The part is fixed for the object's life and
// selects which of two ids it reports, so going from part 1 to part 2 is a real transition, while
// switching the setting stays inside the object.
class EditingPart final : public TDE3Browser::State
{
public:
    EditingPart(TDE3Browser& owner, int part, PartSetting setting) : State(owner), mPart(part), mSetting(setting) {}
    int GetId() const override { return mPart == 2 ? TDE3Browser::kEditingPart2 : TDE3Browser::kEditingPart1; }
    bool IsEditingParts() const override { return true; }
    void OnEnter(State*) override { Show(); }
    // Runs on every way out, including the step back to EditingParts.
    void OnExit(State*) override { mOwner.Host().NotifyPartEditDone(); }
    bool OnEncoder(int step, float) override
    {
        ITDE3BrowserHost& host = mOwner.Host();
        if (mSetting == PartSetting::Octave)
        {
            host.ChangePartOctave(mPart, step);
            host.ShowPartOctave(mPart);
        }
        else
            host.ChangePartMidiChannel(mPart, step);
        return true;
    }
    void OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return;
        switch (index)
        {
        case 0: mOwner.EnterEditingParts(); break;
        case 1:
            // The slot is chosen before the transition because the entry of AddingOrReplacingPart
            // falls back to the part selector when the host reports no browsed part.
            mOwner.Host().SelectSlotForPartEdit(mPart);
            mOwner.EnterAddingOrReplacingPart();
            break;
        case 2: Choose(PartSetting::Octave); break;
        case 3: Choose(PartSetting::MidiChannel); break;
        default: break;
        }
    }
    void Refresh() override { Fill(false); }
    void RefreshChanged() override { Fill(true); }

private:
    void Show()
    {
        if (mSetting == PartSetting::Octave)
            mOwner.Host().ShowPartOctave(mPart);
        else
            mOwner.Host().ShowPartMidiChannel(mPart);
    }
    // Updates the display only; the marks on buttons 2 and 3 follow at the next Refresh or
    // RefreshChanged.
    void Choose(PartSetting setting)
    {
        if (mSetting == setting)
            return;
        mSetting = setting;
        Show();
    }
    void Fill(bool changedOnly)
    {
        // Buttons 0 and 1 depend on nothing but mPart, which does not change, so a changed-only
        // refresh can skip them.
        if (!changedOnly)
        {
            mOwner.WriteButton(0, "", 2, 0, 1, LedWrite::Always);
            mOwner.WriteButton(1, "P" + std::to_string(mPart), 42, 0, 1, LedWrite::Always);
        }
        const LedWrite rule = changedOnly ? LedWrite::IfChanged : LedWrite::Always;
        // The same number serves as style and LED: 2 marks the active setting, 1 the other. While
        // the octave is edited, button 2 gets 2 and button 3 gets 1.
        const std::int32_t octave = mSetting == PartSetting::Octave ? 2 : 1;
        const std::int32_t channel = mSetting == PartSetting::MidiChannel ? 2 : 1;
        mOwner.WriteButton(2, "Oct", 0, octave, octave, rule);
        mOwner.WriteButton(3, "Chan", 0, channel, channel, rule);
    }

    int mPart;
    PartSetting mSetting;
};

// Asks before part 2 is removed: button 1 is "Yes", button 0 is "No" and returns to EditingParts.
// The other two buttons are blank and do nothing.
class RemovePart2 final : public TDE3Browser::State
{
public:
    using State::State;
    int GetId() const override { return TDE3Browser::kRemovePart2; }
    void OnEnter(State*) override { mOwner.Host().ShowRemovePartConfirmation(); }
    // The confirmation takes only its two buttons.
    bool OnValidate(bool) override { return true; }
    // Returning true without acting blocks the controller's default, so turning the encoder has no
    // effect during the question.
    bool OnEncoder(int, float) override { return true; }
    void OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return;
        if (index == 1)
        {
            // Removed before the transition, so the entry and refresh of BrowsingPresets query the
            // host after the removal.
            mOwner.Host().RemovePart(2);
            mOwner.EnterBrowsingPresets();
        }
        else if (index == 0)
            mOwner.EnterEditingParts();
    }
    void Refresh() override { WriteFixed(mOwner, kButtons); }
    void RefreshChanged() override { WriteFixed(mOwner, kButtons); }

private:
    static constexpr FixedButtons kButtons = {{{"No", 0, 1}, {"Yes", 0, 1}, {"", 0, 0}, {"", 0, 0}}};
};

} // namespace

// The factories only construct; OnEnter runs later, from SetState. The state keeps a reference to
// owner, which must outlive it.
std::unique_ptr<TDE3Browser::State> MakeBrowsingPresets(TDE3Browser& owner)
{
    return std::make_unique<BrowsingPresets>(owner);
}

std::unique_ptr<TDE3Browser::State> MakeBrowsingFilters(TDE3Browser& owner)
{
    return std::make_unique<BrowsingFilters>(owner);
}

std::unique_ptr<TDE3Browser::State> MakeControllingPart(TDE3Browser& owner)
{
    return std::make_unique<ControllingPart>(owner);
}

std::unique_ptr<TDE3Browser::State> MakeAddingOrReplacingPart(TDE3Browser& owner)
{
    return std::make_unique<AddingOrReplacingPart>(owner);
}

std::unique_ptr<TDE3Browser::State> MakeEditingParts(TDE3Browser& owner)
{
    return std::make_unique<EditingParts>(owner);
}

std::unique_ptr<TDE3Browser::State> MakeEditingPart(TDE3Browser& owner, int part, TDE3Browser::PartSetting setting)
{
    return std::make_unique<EditingPart>(owner, part, setting);
}

std::unique_ptr<TDE3Browser::State> MakeRemovePart2(TDE3Browser& owner)
{
    return std::make_unique<RemovePart2>(owner);
}

} // namespace Norvane::WrapperLib::TDE3BrowserStates
