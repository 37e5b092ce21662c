#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/ParamListGesture.h"
#include "Widgets/MidiLearn/MidiConfigFileChooser.h"
#include "Widgets/Sliders/IUncontrolledSlider.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class Button;
class Combobox;
class DispersionPanel;
class Led;

// One voice's value of the dispersion panel's shown target, -1 .. 1: a bipolar vertical bar
// whose every change the panel writes, with the other voices', to the target.
class DispersionSlider final : public Sliders::IUncontrolledSlider
{
public:
    DispersionSlider(const std::string& name, DispersionPanel* owner);
    float GetValue() override { return mValue; }
    void SetValue(float value) override;
    // Shows value without writing it anywhere.
    void Show(float value);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    DispersionPanel* mOwner;
};

// The per-voice spread of the engine's targets ("dispersion_panel"): a list chooses the target
// (a data parameter of one float per voice), one bipolar slider per voice edits its values, RST
// puts every voice at 0, EXP writes every target's values to a text file ("name : v0, v1, ...")
// and IMP reads such a file back; an optional LED per voice shows a feedback parameter.
//
// Parameters: the discrete "Dispersion_ParameterSelection" first, then one target per value of
// it, then optionally one LED parameter per voice.
//
// Thread: the message thread only; the file dialogs answer later, without a modal loop.
class DispersionPanel final : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::IViewControlled,
                              public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kSelectionName = "Dispersion_ParameterSelection";
    // More sliders than any engine has voices would only make a description build for ever.
    static constexpr int kMaxVoices = 256;

    // Throws CException for a missing or non-discrete selection, a list that is not one target
    // per selection value (plus one LED per voice) and a voice count outside 0 .. kMaxVoices.
    DispersionPanel(const std::string& name, int voices, const DeclarativeUI::SParameterAttribute& parameters);
    ~DispersionPanel() override;
    static std::unique_ptr<DispersionPanel> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mStroke.SetUndoSystem(std::move(undo)); }
    void SetFileChooser(std::unique_ptr<MidiLearn::IMidiConfigFileChooser> chooser) { mChooser = std::move(chooser); }

    void UpdateAfterChildrenLoading() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* clicked, const juce::MouseEvent& e) override;

    // The slider's edits: begin and end one user action, and write every voice to the target.
    void BeginVoiceEdit();
    void EndVoiceEdit();
    void WriteVoices();
    void ResetVoices();
    void ExportValues();
    void ImportValues();
    // The file's lines: "name : values", each written as one float per voice; a line of a name
    // that is no target, or with a piece that is not a number, changes nothing. Returns the
    // lines written.
    int ImportText(const std::string& text);
    std::string ExportText();

    std::size_t GetVoiceCount() const { return mSliders.size(); }
    DispersionSlider& GetSlider(std::size_t voice) const { return *mSliders[voice]; }
    Led& GetLed(std::size_t voice) const { return *mLeds[voice]; }
    std::size_t GetLedCount() const { return mLeds.size(); }
    Combobox& GetSelector() const { return *mSelector; }
    Button& GetButton(int which) const;
    // The data parameter of the target the list shows; none while it shows none.
    std::uint32_t SelectedTarget();

private:
    std::vector<float> ValuesOf(std::uint32_t id);
    // Keeps child until the children are attached, when the child table takes it over.
    template <typename T>
    T* Own(std::unique_ptr<T> child);

    std::uint32_t mSelectionId = kNoParam;
    std::vector<std::uint32_t> mParamIds;
    std::vector<std::string> mParamNames;
    std::size_t mTargets = 0;
    // The children, in the order they are attached: the list, the three buttons, the sliders
    // and the LEDs. Until then mUnattached owns them; afterwards this panel's child table does,
    // so that they are found by name and laid out with the panel like the children of its
    // description.
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mUnattached;
    std::vector<DeclarativeUI::SmartComponent*> mOwnChildren;
    std::vector<DispersionSlider*> mSliders;
    std::vector<Led*> mLeds;
    Combobox* mSelector = nullptr;
    Button* mReset = nullptr;
    Button* mExport = nullptr;
    Button* mImport = nullptr;
    bool mRefreshing = false;
    std::unique_ptr<MidiLearn::IMidiConfigFileChooser> mChooser;
    ParamListGesture mStroke{*this};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
