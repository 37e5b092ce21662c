#include "Widgets/Screens/ScreensCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/Screens/CombFilterScreen.h"
#include "Widgets/Screens/DravelFilterScreen.h"
#include "Widgets/Screens/FormantFilterScreen.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"
#include "Widgets/Screens/PhaserFilterScreen.h"

namespace Norvane::JuceNorvaneLib::Widgets::ScreensCreators {

std::unique_ptr<SmartComponent> MultiModeBiquad(const ComponentRequest& r)
{
    return MultiModeBiquadScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Dravel(const ComponentRequest& r)
{
    return DravelFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Comb(const ComponentRequest& r)
{
    return CombFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Formant(const ComponentRequest& r)
{
    return FormantFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Phaser(const ComponentRequest& r)
{
    return PhaserFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ScreensCreators
