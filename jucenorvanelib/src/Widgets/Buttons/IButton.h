#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Graphics/NDrawable.h"
#include "Widgets/ButtonBase.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

// The two-state button of the description ("ibutton"): its state writes an active or an inactive
// normalised value to every bound parameter, one edit gesture per change, and follows the
// parameter when it changes elsewhere. While on it shows its "active-", "hover-active-" and
// "disable-active-" looks, which take what they leave unset from the active look and then from
// the normal one. Its "active-bg-image", "hover-active-bg-image" and "disable-active-bg-image" and
// the "active-fx<k>-on" switches of its effects do the same for images and effects. Buttons with
// an active image keep all three normal image keys registered ("NO_IMAGE" for none).
//
// Press and release: a monostable button is on while held; otherwise "trig-on-mouse-down" toggles
// at the press, else the release toggles. A press the parameter controller takes (MIDI learn)
// changes nothing, neither at the press nor at its release.
//
// Thread: the message thread only (mouse, paint, slots, parameter notifications).
class IButton : public ButtonBase, public DeclarativeUI::IViewControlled
{
public:
    // Bound to one controller per id (none for an empty list; then generator may be null).
    IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
            const std::vector<std::uint32_t>& paramIds);
    ~IButton() override;

    // Reads the button's own attributes from the element (else its style); throws CException for
    // equal active and inactive values ("[IButton] <name>: ...").
    virtual void SetAttributes(const rapidxml::xml_node<>& element, const std::string& name,
                               DeclarativeUI::SShared& shared);

    // The builder's order: SetAttributes runs at the generic reading's last step, once the bounds,
    // drawables and effects are in place (element and shared must outlive that step).
    void DeferAttributes(const rapidxml::xml_node<>& element, const std::string& name, DeclarativeUI::SShared& shared);
    void SetWidgetAttributes() override;

    bool GetToggleState() const override { return mToggleState; }
    // A change writes the state's value (unless it comes from the parameter), emits the signals,
    // tells the listeners and repaints; the current state does nothing at all.
    void SetToggleState(bool on) override;

    void OnParamValueChanged(std::uint32_t paramId) override;
    // The normalised value a state writes: the inactive value when the state equals "invert".
    virtual float GetValueForState(bool on) const;
    // The state a bound parameter's value means: a discrete parameter compares step indexes and a
    // continuous one allows 1e-6, so a value back from a host round trip still reads as active.
    virtual bool GetStateFromParam(std::uint32_t paramId);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    // Before each paint: the effects take the current state's switches.
    void UpdateBeforePaint() override;
    void LayoutChildren() override;
    Graphics::NDrawable& GetCurrentDrawable() override;
    // The image key the state shows: the active ones while on (disabled, hovered, plain, each
    // when registered), else the component's own rule.
    std::string GetStateBackgroundImageKey() const;
    // Inside the bounds: everywhere unless "alpha-hit-test" asked for the state's image (its alpha
    // against "alpha-hit-test-threshold") or, without one, the state's fill colour; an empty
    // button is hit nowhere.
    bool hitTest(int x, int y) override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    bool IsMonostable() const { return mMonostable; }
    void SetMonostable(bool on);
    bool TriggersOnMouseDown() const { return mTriggerOnMouseDown; }
    float GetActiveValue() const { return mActiveValue; }
    float GetInactiveValue() const { return mInactiveValue; }
    bool IsInverted() const { return mInvert; }
    Graphics::NDrawable& GetActiveDrawable() { return mActiveDrawable; }
    Graphics::NDrawable& GetHoverActiveDrawable() { return mHoverActiveDrawable; }
    Graphics::NDrawable& GetDisableActiveDrawable() { return mDisableActiveDrawable; }

private:
    struct NamedSignals
    {
        boost::signals2::signal<void(int)>* stateChanged = nullptr;
        boost::signals2::signal<void()>* toggledOn = nullptr;
        boost::signals2::signal<void()>* toggledOff = nullptr;
    };

    bool IsInputIgnored() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }
    bool HasImage(const std::string& key) const;
    void KeepNormalImageKeys();
    void PaintWithStateImage(juce::Graphics& g);
    Graphics::NDrawable& GetStateDrawable(bool withHover);
    void ReadImages(const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style, const std::string& name,
                    DeclarativeUI::SShared& shared);
    void ReadEffectSwitches(const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                            const std::string& name, DeclarativeUI::SShared& shared);
    void PaintLearnShape(juce::Graphics& g);
    void WriteState(bool on);
    void EmitState();
    void ReadValues(const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style, const std::string& name,
                    DeclarativeUI::SShared& shared);

    bool mMonostable = false;
    bool mTriggerOnMouseDown = false;
    bool mToggleState = false;
    bool mClickConsumed = false;
    float mActiveValue = 1.0f;
    float mInactiveValue = 0.0f;
    bool mInvert = false;
    Graphics::NDrawable mActiveDrawable;
    Graphics::NDrawable mHoverActiveDrawable;
    Graphics::NDrawable mDisableActiveDrawable;
    // Per effect of the stack: whether it is on while off (its configured switch) and while on.
    std::vector<bool> mInactiveFx;
    std::vector<bool> mActiveFx;
    NamedSignals mSignals;
    bool mUpdatingFromParam = false;
    struct PendingAttributes
    {
        const rapidxml::xml_node<>* element = nullptr;
        std::string name;
        DeclarativeUI::SShared* shared = nullptr;
    };
    PendingAttributes mPending;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
