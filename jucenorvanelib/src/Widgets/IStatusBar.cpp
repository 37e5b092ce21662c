/*
 * Gives the progress bars their common base: a slot that starts a bar on its own mProgress, the
 * kStopTimer tick that calls the virtual Stop, and the background fill.
 */
#include "Widgets/IStatusBar.h"

#include "DeclarativeUI/GuiBorder.h"

namespace Norvane::JuceNorvaneLib::Widgets {

IStatusBar::IStatusBar(const std::string& name) : SmartComponent(name)
{
    CreateSlot<void(double)>("SetProgress", std::function<void(double)>([this](double value) {
                                 // Stored in the member first: SetProgress keeps working through a
                                 // pointer, and the parameter is gone when the slot returns.
                                 mProgress = value;
                                 SetProgress(&mProgress, true, "");
                             }));
}

IStatusBar::~IStatusBar()
{
    stopTimer(kStopTimer);
}

void IStatusBar::Stop()
{
    stopTimer(kStopTimer);
}

void IStatusBar::timerCallback(int timerId)
{
    if (timerId == kStopTimer)
        DeclarativeUI::GuiBorder::Run("IStatusBar::timerCallback", [this] { Stop(); });
}

juce::Colour IStatusBar::GetBarColour() const
{
    return GetForeground().GetColour();
}

void IStatusBar::PaintBackground(juce::Graphics& g)
{
    GetBackground().FillPath(g, Graphics::ShapeRecord::ForRectangle(GetDrawingRectangle()));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
