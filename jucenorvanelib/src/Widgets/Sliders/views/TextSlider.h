#pragma once

#include "Widgets/Sliders/ISlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The slider that shows its parameter as text ("textslider"): it drags, wheels and resets like
// every slider and paints the component's own look with the value text (mapped with its unit, the
// parameter's own text, a value name, a fixed text for a value, or the plain position). Once a
// press gave it the keyboard focus, typing a digit, a point or a minus opens an entry field over
// the text: Return writes the number through the parameter's mapping as one gesture, Escape, a
// focus change, another key or a press anywhere outside the slider cancels. In tooltip mode the
// text is the parameter's tooltip line; an arrow icon may sit at the right edge. In value-marker mode
// the value text takes the upper half and the features' values (a secondary parameter, feedback)
// are written as text in the lower half. A press on the value text is the text's: the features
// (a fader handle, a custom reset) hear nothing of it, nor of what follows until the next press.
//
// Thread: the message thread only.
class TextSlider : public ISlider, public juce::TextEditor::Listener
{
public:
    static constexpr const char* kTypedCharacters = "-0.123456789";

    TextSlider(const std::string& name, const ISliderAttribute& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);
    ~TextSlider() override;

    // Throws CException for a malformed "text-for-value" ("<value>;<text>").
    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "textslider"; }
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void UpdateAfterChildrenLoading() override;
    bool RegisterSlotImpl(const std::string& name) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetParamIdxToPaint(std::size_t index) override;
    void PaintBackground(juce::Graphics& g) override;
    // A span bar along the bottom edge from the middle, span of half the width (either way); the
    // mirrored bar is half as thick unless "bipolar-span-equal-thickness"; "rounded-span" rounds
    // their ends.
    void PaintValueMarker(juce::Graphics& g, juce::Colour base, juce::Colour overlay, bool symmetric, float value,
                          float span) override;
    // With "fuzzy-marker-span", a recent range as a bar along the bottom edge fading with the age
    // of its ends; otherwise the base's marker.
    void PaintValueShapeInRect(juce::Graphics& g, const FeedbackStats& stats, juce::Colour under, juce::Colour over,
                               int paramId) override;
    // In value-marker mode, the value text of paramId in the lower half; nothing otherwise.
    void PaintValueShape(juce::Graphics& g, juce::Colour base, juce::Colour overlay, int paramId, float value) override;
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId) override;
    // False after a press on the value text, until the next press.
    bool AllowFeatureMouseHandling() override { return !mClickOnText; }

    // The up-down resize cursor while the box takes the mouse (enabled, or reacting when disabled).
    void enablementChanged() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // A pinch zooms what holds the slider.
    void mouseMagnify(const juce::MouseEvent& e, float scale) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

    // Writes the typed number to the shown parameter and closes the entry; false (the entry stays
    // open) when the text holds no digit or a parameter of unordered numeric value names has no
    // name of that number.
    bool CommitTypedText(const std::string& text);
    void ShowTextEditor(bool show);
    bool IsEditorShown() const { return mEditorShown; }
    bool HasTextFocus() const { return mHasFocus; }
    juce::TextEditor& GetTextEditor() { return *mTextEditor; }
    // 0 unordered, 1 increasing, 2 decreasing numeric value names.
    int GetValueNamesOrder() const { return mValueNamesOrder; }
    bool AreValueNamesNumeric() const { return mValueNamesNumeric; }
    // From a press on the slider until the entry closes, every press on the desktop comes here: one
    // outside the slider and its entry field closes the entry without writing.
    void PressedElsewhere(const juce::MouseEvent& e);
    bool IsWatchingClicksElsewhere() const { return mWatchingClicks; }
    juce::Colour GetArrowsColour() const { return mArrowsColour; }
    bool IsDisplayingMapping() const { return mDisplayMapping; }
    bool IsValueMarkerMode() const { return mValueMarker; }
    // Whether the last press fell on the value text as the look lays it out.
    bool WasPressOnText() const { return mClickOnText; }
    // The value text's box as the look lays it out; empty without text.
    juce::Rectangle<float> GetValueTextBounds();
    unsigned GetPrecision() const { return mPrecision; }

    // The schema's setters announce a changed look here; the value text keeps its words until the
    // next parameter change.
    void AttributeChanged() { repaint(); }

    // More decimals than a float carries only print noise.
    static constexpr unsigned kMaxPrecision = 15;

private:
    // Hears the presses anywhere on the desktop while the entry is open; a member, so it goes with
    // the slider and never outlives it.
    class ClickElsewhereWatcher : public juce::MouseListener
    {
    public:
        explicit ClickElsewhereWatcher(TextSlider& owner) : mOwner(owner) {}
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        TextSlider& mOwner;
    };

    void WatchClicksElsewhere(bool on);
    void UpdateCursor();
    void PaintArrow(juce::Graphics& g);
    std::string ValueText(int paramId, float v) const;
    void PaintFocusFrame(juce::Graphics& g);
    void AnalyseValueNames();
    void OpenEditor();
    int ShownParamId() const;
    // The height the value text, the focus marks and the learn tint take.
    int ContentHeight() const;
    // The position of the value name that a typed number chooses; -1 when none.
    int NameIndexFor(const std::vector<std::string>& names, double typed) const;

    bool mDisplayMapping = true;
    bool mDisplayUnit = false;
    std::string mUnit;
    bool mDisplayParamText = false;
    // Kept for descriptions and their schema; no text rule reads it.
    bool mAdaptPrecision = false;
    bool mValueMarker = false;
    bool mClickOnText = false;
    unsigned mPrecision = 3;
    bool mKbdEditable = true;
    std::string mTextPrefix;
    std::map<float, std::string> mTextsForValues;
    std::unique_ptr<juce::TextEditor> mTextEditor;
    bool mEditorShown = false;
    bool mHasFocus = false;
    bool mValueNamesNumeric = false;
    int mValueNamesOrder = 0;
    float mLastShownValue = -1.0f;
    float mSpanHeight = 0.2f;
    bool mShowEditorOnClick = false;
    bool mRoundedSpan = false;
    bool mBipolarSpanEqualThickness = false;
    bool mFuzzyMarkerSpan = false;
    bool mDisplayTooltip = false;
    bool mDisplayArrows = false;
    juce::Colour mArrowsColour{0x00000000};
    juce::Colour mArrowsHoverColour{0x00FFFFFF};
    juce::Font mArrowsFont;
    std::string mArrowIcon;
    float mArrowsSize = -1.0f;
    ClickElsewhereWatcher mClickWatcher{*this};
    bool mWatchingClicks = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
