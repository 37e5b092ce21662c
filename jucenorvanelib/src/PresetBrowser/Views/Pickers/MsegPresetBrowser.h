#pragma once

#include "Actions/LocalPresetManager.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace Dialogs {
class MessagePopup;
}
namespace DeclarativeUI {
class UIBuilder;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// The strip of function-shape presets ("msegpresetbrowser"): one button per factory preset of a
// panel-preset manager, shown a window at a time in the slot placeholders and scrolled with a left
// and a right button. A click on a preset button loads that preset into the target the bound
// parameter chooses, as one undo step ("MSEG Envelope : Preset Load") that announces
// "PresetLoaded" again when undone or redone.
//
// Children, by the browser's name and a suffix: "_ScrollLeft", "_ScrollRight" (required), "_Slot1",
// "_Slot2", ... and "_Preset1", "_Preset2", ... (numbering stops at the first gap).
//
// Thread: the message thread only.
class MsegPresetBrowser : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public Actions::LocalPresetManager::GuiHandler
{
public:
    struct Options
    {
        std::uint64_t mScrollStep = 1;
        bool mIndexAtZero = false;
    };

    // Throws CException for an invalid "index-at-zero".
    static std::unique_ptr<MsegPresetBrowser> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::UIBuilder& builder);

    MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& paramIds, IPresetManager* presetManager, const Options& options);
    ~MsegPresetBrowser() override;

    // Finds the children; throws CException without a scroll button.
    void UpdateAfterChildrenLoading() override;
    // Throws CException without a linked manager or when the buttons and factory presets differ in number.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // Loads factory preset index into the current target as one undo step.
    void LoadPresetButton(std::size_t index);
    void ScrollBy(int direction);

    std::uint64_t GetFirstVisible() const { return mFirstVisible; }
    std::int64_t GetTarget() const { return mTarget; }
    std::size_t GetPresetButtonCount() const { return mPresetButtons.size(); }
    std::size_t GetSlotCount() const { return mSlots.size(); }

private:
    void PlacePresetButtons();
    void Forget();

    IPresetManager* mPresetManager;
    Options mOptions;
    std::vector<DeclarativeUI::SmartComponent*> mSlots;
    DeclarativeUI::SmartComponent* mLeft = nullptr;
    DeclarativeUI::SmartComponent* mRight = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mPresetButtons;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    std::uint64_t mFirstVisible = 0;
    std::int64_t mTarget = 0;
    boost::signals2::signal<void()>* mPresetLoaded = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
