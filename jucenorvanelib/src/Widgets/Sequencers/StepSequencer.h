#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class ISlider;

// A row of sequencer steps edited as one surface. Each step is a child slider bound to its own
// step parameter; the sequencer switches the sliders' own dragging off and draws across them with
// its tools (draw, line, erase), so one stroke edits many steps within one edit gesture per step.
// It binds the length and playing position, optionally a link and an accent parameter per step
// and two grid-division parameters:
//   length, position, [N links], [N accents], [horizontal grid], [vertical grid], [N step lights].
// With "position-lights" the playing step is the lit one of N per-step lights (an engine that
// reports its step as one light per step rather than as a position); the two grid entries are
// then given, "-1" where there is no grid parameter.
//
// Thread: the message thread only.
class StepSequencer final : public DeclarativeUI::SmartComponent,
                            public DeclarativeUI::IViewControlled,
                            public DeclarativeUI::ISmartComponentListener
{
public:
    enum Tool : int { kDraw = 0, kLine = 1, kErase = 2, kPassThrough = 3 };
    // The axis line across the middle, and its halo with "glow-on-axis".
    static constexpr float kAxisThickness = 2.0f;
    static constexpr float kAxisGlow = 16.0f;

    struct SStepSequencerAttribute
    {
        juce::Colour accentColour{0x00000000};
        juce::Colour currentColour{0x00000000};
        juce::Colour axisColour{0x00000000};
        bool drawGradient = true;
        float gradientAlpha = 0.3f;
        float resetValue = 0.5f;
        float stepMargin = 4.0f;
        bool glowOnAxis = false;
        std::size_t maxStep = 0;
        std::size_t minStep = 0;
        bool link = true;
        bool accent = true;
        bool autoLayout = false;
        bool uniformStepsColour = false;
        juce::Colour gridColour{0x00000000};
        std::size_t horizontalGrid = 1;
        std::size_t verticalGrid = 1;
        bool positionLights = false;
    };

    // Throws CException for fewer than two steps, too few link or accent parameters, and grid
    // parameters whose value names are not whole numbers from 1 to 255.
    StepSequencer(const std::string& name, const SStepSequencerAttribute& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~StepSequencer() override;

    // Throws CException for a missing "max-step" or "min-step", and as the constructor.
    static SStepSequencerAttribute GetStepSequencerAttribute(const rapidxml::xml_node<>& node,
                                                             DeclarativeUI::SShared& shared);
    static std::unique_ptr<StepSequencer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // The undo history a stroke or a slot edit becomes one step of (none: the writes stay apart).
    using UndoSystemGetter = std::function<IUndoSystem*()>;
    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }

    // Writes one step (its displayed height 0..1), opening the step's edit gesture on its first write.
    void SetStepValue(std::size_t step, float value);
    // The height step shows (0 for a step that is no slider).
    float GetStepValue(std::size_t step);
    void SelectCurrentTool(int tool);
    void EraseAll();
    void Randomize();
    void Shift(bool left);
    void ApplyTool(int x, int y);
    // The step under x in the sequencer's coordinates (gaps belong to the step on their left).
    std::size_t StepUnder(int x) const;

    int GetTool() const { return mTool; }
    std::size_t GetStepCount() const { return mStepCount; }
    std::size_t GetPlayingPosition() const { return mPosition; }
    std::size_t GetLength() const { return mLength; }
    std::size_t GetHorizontalGrid() const { return mHorizontalGrid; }
    std::size_t GetVerticalGrid() const { return mVerticalGrid; }
    // The alpha a grid line i of h vertical lines takes, as a factor of the grid colour's.
    static float GridLineAlphaFactor(std::size_t i, std::size_t h);

    // ---- SmartComponent ----
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintDebugOverlay(juce::Graphics& g) override;
    void LayoutChildren() override;
    bool RegisterSlotImpl(const std::string& name) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // ---- the steps' mouse ----
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* step, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* step, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* step, const juce::MouseEvent& e) override;

private:
    ISlider* StepSlider(std::size_t step) const;
    std::uint32_t IdAt(std::size_t index) const { return index < mIds.size() ? mIds[index] : kNoParam; }
    float ValueOf(std::size_t index);
    std::vector<std::uint8_t> ReadChoices(std::size_t index, std::vector<std::uint8_t> fallback);
    void RefreshFromParameters();
    // The playing step: the position parameter's, or the first lit step light's.
    void ReadPosition();
    void UpdateStepColoursAndWidths();
    void SetStepsOwnDragging(bool on);
    struct StepsAlong
    {
        // `from` holds its value already (the stroke's last event wrote it): only the steps after it.
        bool fromWritten = false;
    };
    // Writes the steps from `from` to `to`, their values evenly between the two given.
    void SetStepsAlong(std::size_t from, float fromValue, std::size_t to, float toValue, StepsAlong options);
    void EndEdits(const DeclarativeUI::SmartComponent* except);
    void AfterEdit();
    IUndoSystem* Undo() const;
    void EndStroke();
    bool LearnTakesPress(const DeclarativeUI::SmartComponent* step) const;
    // The parameter binding of a step component; null for one that is no bound step.
    DeclarativeUI::IViewControlled* BindingOf(const DeclarativeUI::SmartComponent* step) const;

    SStepSequencerAttribute mAttributes;
    std::vector<std::uint32_t> mIds;
    std::size_t mStepCount = 0;
    std::size_t mLinkStart = 1;
    std::size_t mAccentStart = 1;
    std::size_t mGridStart = 2;
    std::size_t mLightStart = 4;
    std::vector<float> mLinks;
    std::vector<float> mAccents;
    std::vector<int> mNaturalWidths;
    juce::Colour mStepBackground;
    juce::Colour mStepColour;
    juce::Colour mDisableColour;
    int mTool = kDraw;
    int mSavedTool = kDraw;
    std::size_t mAnchorStep = 0;
    float mAnchorValue = 0.0f;
    std::size_t mCurrentStep = 0;
    float mCurrentValue = 0.0f;
    // Where the stroke's last event wrote (the draw and erase tools fill the steps since then).
    std::size_t mLastStep = 0;
    float mLastValue = 0.0f;
    std::size_t mPosition = 0;
    std::size_t mLength = 0;
    // The steps whose edit gesture is open, in the order they began.
    std::vector<std::size_t> mEdited;
    std::size_t mHorizontalGrid = 1;
    std::size_t mVerticalGrid = 1;
    std::vector<std::uint8_t> mHorizontalChoices;
    std::vector<std::uint8_t> mVerticalChoices;
    UndoSystemGetter mUndo;
    // Open from a press on a step to its release: every step the stroke crosses is one undo step.
    std::unique_ptr<ScopedUndoTransaction> mStroke;
    // The press went to MIDI learn: its drag and release edit nothing.
    bool mLearnPress = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
