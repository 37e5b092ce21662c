#include "Widgets/StatusBar.h"

#include "Widgets/StatusBarControlled.h"

namespace Norvane::JuceNorvaneLib::Widgets {

StatusBar::~StatusBar()
{
    RemoveBar();
}

std::unique_ptr<DeclarativeUI::SmartComponent> StatusBar::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    return CreateStatusBarKind<StatusBar>(node, name, shared, name);
}

void StatusBar::RemoveBar()
{
    if (mBar == nullptr)
        return;
    removeChildComponent(mBar.get());
    mBar.reset();
}

void StatusBar::Stop()
{
    stopTimer(kStopTimer);
    RemoveBar();
    if (mCloseOnHide)
        CloseComponent();
}

void StatusBar::SetProgress(double* progress, bool percentage, const std::string& status)
{
    if (mBar != nullptr)
        Stop();
    mBar = std::make_unique<juce::ProgressBar>(*progress);
    if (const juce::Colour bar = GetBarColour(); bar.getARGB() != 0x00FFFFFFu && bar.getAlpha() != 0)
        mBar->setColour(juce::ProgressBar::foregroundColourId, bar);
    if (!percentage)
        mBar->setTextToDisplay(juce::String::fromUTF8(status.c_str()));
    mBar->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    mBar->setVisible(true);
    addChildComponent(*mBar, -1);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
