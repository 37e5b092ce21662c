#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ISlider.h"
#include "Widgets/TimerReset.h"
#include "math/mapping/PotardMappingHolder.h"

#include <rapidxml/rapidxml.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
struct ComponentRequest;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {

// One parameter shown as a knob, a fader, a bar, a draggable value text or an icon gauge, chosen
// by "style"; the tags "knob" and "fader" both make it. A drag moves the value relative to where
// it was (250 pixels for the whole range, 4000 in fine mode), with the cursor hidden and put back
// on the value at the release; faders and bars jump to a click away from their cursor; a double
// click resets to the default (or, for a value text with "type-value", opens a value editor). The
// value is rounded to the mapping's precision, and a fine drag's extra digits survive a later
// normal drag. Every press that opens the host's edit gesture closes it: at the release, when the
// press ends without a release reaching the slider, and when the slider goes.
//
// Thread: the message thread only.
class Slider : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public juce::TextEditor::Listener,
               public ISlider
{
public:
    enum Style : int
    {
        kRotaryKnob = 0,
        kVerticalFader = 1,
        kVerticalBar = 2,
        kVerticalFaderAndBar = 3,
        kHorizontalFader = 4,
        kHorizontalBar = 5,
        kHorizontalFaderAndBar = 6,
        kDraggableText = 7,
        kDraggableIcon = 8,
    };

    // The element's attributes, read once at creation.
    struct SSliderAttribute
    {
        std::string mImage;
        int mImageCount = 0;
        int mStyle = kRotaryKnob;
        MappingTools::PotardMappingHolder mMapping;
        int mPrecision = -1;
        int mFinePrecision = -1;
        int mAutomaticResetMs = -1;
        int mFaderCursorSize = 0;
        bool mReversed = false;
        bool mMappingGiven = false;
        int mDiscreteValueOffset = 0;
        float mOrigin = 0.0f;
        bool mFineTune = true;
        bool mFollowMouse = false;
        bool mUnboundedDrag = true;
        bool mCircular = false;
        bool mShowGhost = false;
        float mInnerWidth = 1.0f;
        int mShift = 0;
        int mCroppingMin = 0;
        int mCroppingMax = 0;
    };

    // Binds paramId through generator and applies attributes. Throws CException for a
    // "discrete-value-offset" on a continuous parameter.
    Slider(const std::string& name, const SSliderAttribute& attributes,
           DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~Slider() override;

    // Reads the attributes of node (or of its "predefined-style"). Throws CException for a bad
    // boolean, mapping, expression or image count, and for a knob image without a frame count.
    static SSliderAttribute GetSliderAttribute(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // The slider of a "knob" or "fader" element, bound, with its images, colours and size. Throws
    // CException as GetSliderAttribute and for an image that cannot be found.
    static std::unique_ptr<Slider> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                          IMidiAssignmentManager* midiManager, DeclarativeUI::SShared& shared);
    // The component table's creator of "knob" and "fader"; the element's children are no widgets.
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateFromTag(const DeclarativeUI::ComponentRequest& request);

    // ---- toolkit
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void inputAttemptWhenModal() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // ---- widget
    bool RegisterSignalImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    // A side that is 0 or less takes the image's size (of one frame for a strip).
    void SetSizeFromImage(const std::string& attributeName);

    // ---- binding
    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetGhostValue(std::uint32_t paramId, float value) override;
    // The value of the parameter at index of the binding (-1: the current one) as the slider
    // shows it: the mapped value at the mapping's precision, or the step number plus the offset.
    std::string GetValueText(int index);

    // ---- value editor
    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // ---- interaction
    // Sets every bound parameter from a displayed position (reversed with "style-reverse"),
    // rounded to the slider's steps or to the mapping's precision, and emits the value signals.
    virtual void SetValueFromGui(float position);
    // Pixels of travel for the whole range; sets or clears the fine mode.
    virtual float GetDragSensitivity(const juce::MouseEvent& e);

    // ---- state
    // The position the slider shows: the parameter's value on the slider's steps, reversed with
    // "style-reverse".
    float GetDisplayedPosition();
    // The displayed position of a normalised value.
    float DisplayedPositionOf(float value);
    int GetStyle() const { return mStyle; }
    int GetImageCount() const { return mImageCount; }
    int GetCurrentFrame() const { return mCurrentFrame; }
    int GetGhostFrame() const { return mGhostFrame; }
    int GetStepCount() const { return mStepCount; }
    int GetDiscretizationSteps() const { return mDiscretizationSteps; }
    bool IsReversed() const override { return mReversed; }
    bool IsFineMode() const { return mFineMode; }
    float GetFineResidual() const { return mFineResidual; }
    bool IsEditGestureOpen() const { return mEditGestureOpen; }
    const MappingTools::PotardMappingHolder& GetMapping() const { return mMapping; }
    TimerReset& GetResetTimer() { return mResetTimer; }
    juce::TextEditor* GetValueEditor() const { return mValueEditor.get(); }
    juce::Colour GetFocusedBackgroundColour() const { return mFocusedBackgroundColour; }
    juce::Colour GetFocusedBorderColour() const { return mFocusedBorderColour; }
    bool IsTypeValue() const { return mTypeValue; }
    float GetInnerWidth() const { return mInnerWidth; }
    int GetReferenceHeight() const { return mReferenceHeight; }

    // ---- gestures steered from outside (a selection dragged across several sliders)
    bool IsHorizontal() const override;
    void SetUnboundedDrag(bool on) override { mUnboundedDrag = on; }
    bool IsUnboundedDrag() const override { return mUnboundedDrag; }
    void SetDragIgnored(bool on) override { mDragIgnored = on; }
    bool IsDragIgnored() const override { return mDragIgnored; }
    // On (after construction): a fader or a bar jumps to a press only away from its cursor. Off:
    // the press sets the value at the pointer at once.
    void SetPressJumpGuard(bool on) { mPressJumpGuard = on; }
    bool GetPressJumpGuard() const { return mPressJumpGuard; }
    juce::Component& GetSliderComponent() override { return *this; }
    DeclarativeUI::IViewControlled& GetSliderBinding() override { return *this; }

    // The frame of the strip under "image"; null when there is none.
    juce::Image GetImageFromStrip(int frame) const;
    // Where the fader cursor image img stands for the displayed position v.
    juce::Rectangle<int> GetFaderCursorBounds(const juce::Image& img, float v) const;

protected:
    // Loads the strip of name as the frames of "image"; false when its first frame is nowhere.
    bool LoadStrip(const std::string& name);
    void SetStepCount(int count) { mStepCount = count; }
    void SetFineMode(bool on) { mFineMode = on; }
    bool IsVertical() const;
    bool IsEnabledForMouse() const;
    // MIDI learn or a mapping display takes the mouse for the current parameter.
    bool IsMidiLearnCapturing() const;
    juce::Point<float> ToDesktop(juce::Point<float> local) const;
    void CloseEditGesture();
    // The image of "image" when it is one picture (not a strip).
    juce::Image GetSingleImage() const;
    void RepaintIfFrameChanged(int frame);

private:
    void Init(const SSliderAttribute& attributes);
    void ApplyMappingAttributes(const SSliderAttribute& attributes);
    void RegisterSlots();
    void CreateValueEditor();
    float MappedValueOf(float position) const;
    int FrameOf(float position) const;
    int StepValueCount();
    void JumpToClick(const juce::MouseEvent& e);
    juce::Point<int> CursorPointOnRelease(float position) const;
    void OpenValueEditor();
    void CloseValueEditor();
    void ApplyTypedValue(const std::string& text);
    void EmitValueSignals(float value);

    // Painting, one routine per look.
    void PaintImageStrip(juce::Graphics& g);
    void PaintGauge(juce::Graphics& g, float d);
    void PaintFaderCursor(juce::Graphics& g);
    void PaintVerticalBar(juce::Graphics& g);
    void PaintHorizontalBar(juce::Graphics& g);
    void PaintDraggableText(juce::Graphics& g);
    void PaintDraggableIcon(juce::Graphics& g);
    void PaintHoverTint(juce::Graphics& g, const juce::Image& img, juce::Rectangle<int> r);
    // Draws img into r with its alpha channel filled by the graphics' current colour.
    static void TintImage(juce::Graphics& g, const juce::Image& img, juce::Rectangle<int> r);
    juce::Colour GhostBarColour() const;

    bool mMoved = false;
    int mImageCount = 0;
    int mStepCount = -1;
    int mDiscretizationSteps = -1;
    float mGuiOldValueNormalized = 0.0f;
    juce::Point<float> mLastMousePosition;
    int mStyle = kRotaryKnob;
    bool mReversed = false;
    bool mCircular = false;
    int mFaderCursorSize = 0;
    MappingTools::PotardMappingHolder mMapping;
    float mFineResidual = 0.0f;
    bool mFineMode = false;
    bool mFineTune = true;
    bool mFollowMouse = false;
    TimerReset mResetTimer;
    int mDiscreteValueOffset = 0;
    float mOrigin = 0.0f;
    int mCurrentFrame = 1;
    int mCroppingMin = 0;
    int mCroppingMax = 0;
    std::unique_ptr<boost::signals2::signal<void(double, double)>> mValueScaledChanged;
    std::unique_ptr<juce::TextEditor> mValueEditor;
    juce::Colour mFocusedBackgroundColour{0x00FFFFFFu};
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    bool mTypeValue = false;
    bool mShowGhost = false;
    float mGhostValue = -1.0f;
    int mGhostFrame = 1;
    float mInnerWidth = 1.0f;
    int mShift = 0;
    int mReferenceHeight = 0;
    bool mUnboundedDrag = true;
    bool mDragIgnored = false;
    bool mPressJumpGuard = true;
    bool mEditGestureOpen = false;
    // The press picked the parameter for an assignment: its drag edits nothing.
    bool mPressPicks = false;
    // The binding entry the open gesture began on: it ends there even when another entry became
    // current in between.
    std::size_t mGestureIndex = 0;
    bool mEditorListening = false;
    // The name of the strip under "image" (image count above 1).
    std::string mStripName;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
