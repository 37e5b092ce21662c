#include "Widgets/GlobalMouseHandler.h"

#include "DeclarativeUI/GuiBorder.h"

namespace Norvane::JuceNorvaneLib {

GlobalMouseHandler::GlobalMouseHandler(std::function<void(const juce::MouseEvent&)> onMouseUp)
    : mOnMouseUp(std::move(onMouseUp))
{
    juce::Desktop::getInstance().addGlobalMouseListener(this);
}

GlobalMouseHandler::~GlobalMouseHandler()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void GlobalMouseHandler::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("GlobalMouseHandler::mouseUp", [&] { mOnMouseUp(e); });
}

} // namespace Norvane::JuceNorvaneLib
