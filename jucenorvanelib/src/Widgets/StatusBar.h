#pragma once

#include "Widgets/IStatusBar.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A status bar that shows the toolkit's progress bar as its child while it runs.
//
// Thread: the message thread only.
class StatusBar : public IStatusBar
{
public:
    explicit StatusBar(const std::string& name) : IStatusBar(name) {}
    ~StatusBar() override;

    // The creator of "statusbar": with parameters, the bound kind over this one.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    void Stop() override;
    bool IsRunning() const override { return mBar != nullptr; }
    // A running bar goes through the stop steps first (with close-on-hide it hides itself).
    void SetProgress(double* progress, bool percentage, const std::string& status) override;

    juce::ProgressBar* GetToolkitBar() const { return mBar.get(); }

private:
    void RemoveBar();

    std::unique_ptr<juce::ProgressBar> mBar;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
