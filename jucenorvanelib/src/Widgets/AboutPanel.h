#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The product's about panel: fills the children named after it with the product's name, version,
// architecture and build time (those the description left without a text), and hides itself on
// a click on it or on its content.
//
// Thread: the message thread only.
class AboutPanel : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit AboutPanel(const std::string& name);
    ~AboutPanel() override;

    void UpdateAfterChildrenLoading() override;
    void mouseUp(const juce::MouseEvent& e) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // The texts the panel gives its children, by name suffix ("_Version", "_Name", "_BuildArch",
    // "_BuildTime").
    static std::string TextFor(const std::string& suffix);

private:
    DeclarativeUI::SmartComponent* mContent = nullptr;
    DeclarativeUI::SmartComponent* mScrollableContent = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
