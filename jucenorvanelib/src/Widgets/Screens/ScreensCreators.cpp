#include "Widgets/Screens/ScreensCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"

namespace Norvane::JuceNorvaneLib::Widgets::ScreensCreators {

std::unique_ptr<SmartComponent> MultiModeBiquad(const ComponentRequest& r)
{
    return MultiModeBiquadScreen::Create(r.node, r.name, r.builder.GetContext());
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ScreensCreators
