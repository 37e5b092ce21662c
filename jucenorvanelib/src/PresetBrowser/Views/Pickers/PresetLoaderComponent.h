#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/Views/Pickers/PresetPopupMenu.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// A small widget that shows the name of a chosen preset and, when pressed, opens the preset menu so
// that another can be chosen. It does not load the preset itself: it shows the choice and announces
// it through "ComponentChanged" (its own name); whoever listens loads it (the multi-part loader
// loads it into a voice). Without a preset manager it shows nothing and a press opens nothing.
//
// Thread: the message thread only.
class PresetLoaderComponent : public DeclarativeUI::SmartComponent
{
public:
    struct Options
    {
        int mMode = PresetPopupMenu::kAll;
        bool mDisplayMultiChild = true;
        bool mDisplayPresetName = true;
    };

    // The creator of "presetloader": "mode" ("single", "multi", anything else "all"),
    // "display-multi-child" and "display-preset-name" (booleans, default on; another text throws).
    static std::unique_ptr<PresetLoaderComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         IPresetManager* manager);

    PresetLoaderComponent(const std::string& name, IPresetManager* manager, const Options& options);
    ~PresetLoaderComponent() override;

    // The chosen preset becomes id (the chosen part is kept); its name is shown when asked; with
    // notify, "ComponentChanged" carries this component's name.
    void DisplayPreset(const PresetDataId& id, bool notify);
    // Appends "*" to the shown text while the preset manager's preset is modified (once).
    void RefreshModifiedMark();
    // The chosen preset's name, with the part label for a multi preset.
    std::string GetHoverText() const;

    // Null without a preset manager.
    PresetPopupMenu* GetPopupMenu() { return mPopupMenu.get(); }
    const Options& GetOptions() const { return mOptions; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // Covers the loader in its "disable-color" while it or its panel is disabled.
    void enablementChanged() override;
    bool RegisterSignalImpl(const std::string& name) override;

    // The menu's answer as the menu hands it over (0: dismissed).
    void OnMenuChoice(int chosen);

private:
    IPresetManager* mManager;
    Options mOptions;
    std::unique_ptr<PresetPopupMenu> mPopupMenu;
    boost::signals2::signal<void(const std::string&)>* mOpenPopup = nullptr;
    boost::signals2::signal<void(const std::string&)>* mNameHovered = nullptr;
    boost::signals2::signal<void(const std::string&)>* mComponentChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
