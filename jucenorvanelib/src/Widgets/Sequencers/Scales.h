#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Sequencers/SequencerEdit.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class ButtonBase;
namespace Sliders {
class SoftBar;
}

// A scale picker without drawing of its own: twelve child note buttons (named <name>_C ...
// <name>_B) and optionally twelve weight bars show either a built-in scale chosen by
// "scale-preset" or the user's own scale held as a twelve-bit mask in "user-scale-data" (4096
// values). Touching a note or a weight while a built-in scale shows takes that scale over as the
// user's and selects "Custom". Each edit is one undo step with one host gesture per parameter.
//
// Thread: the message thread only.
class Scales final : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public DeclarativeUI::ISmartComponentListener
{
public:
    enum Role : int { kUserScale = 0, kPreset = 1 };
    struct Scale
    {
        std::uint32_t mask = 0;
        // C .. B, 1..6.
        std::array<std::uint8_t, 12> weights{};
    };
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    static const std::map<std::string, Scale>& Table();
    static const std::vector<std::string>& RoleNames();
    Scales(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters);
    ~Scales() override;
    // Throws CException for a user scale without 4096 values and a scale name the table lacks.
    static std::unique_ptr<Scales> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                          DeclarativeUI::SShared& shared);
    void SetUndoSystem(UndoSystemGetter undo) { mSession.SetUndoSystem(std::move(undo)); }

    const std::array<bool, 12>& GetNoteEnabled() const { return mEnabled; }
    // The user's weights as bar steps 0..5.
    const std::array<std::uint8_t, 12>& GetCustomWeights() const { return mCustom; }
    const std::vector<std::string>& GetScaleNames() const { return mNames; }

    // Throws CException for a missing note button and weight bars that are not twelve bars over
    // discrete parameters of six values.
    void UpdateAfterChildrenLoading() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    int ButtonIndex(const juce::Component* c) const;
    int WeightIndex(const juce::Component* c) const;
    bool HasPreset() const;
    std::uint32_t Mask() const;
    std::uint8_t WeightOf(int bar) const;
    void WriteUserScale();
    void TakeOverShownScale();
    void ShowScale(std::uint32_t mask);
    void Click(DeclarativeUI::SmartComponent* component);
    void Drag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e);

    std::array<ButtonBase*, 12> mButtons{};
    std::vector<Sliders::SoftBar*> mWeights;
    std::array<bool, 12> mEnabled{true, true, true, true, true, true, true, true, true, true, true, true};
    std::array<std::uint8_t, 12> mCustom{};
    std::vector<std::string> mNames;
    std::vector<Scale> mInUse;
    float mCustomValue = 1.0f;
    SequencerEdit mSession;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
