#include "Widgets/CablesKeyboards/PictureKeyboard.h"

namespace Norvane::JuceNorvaneLib::Widgets {

PictureKeyboard::PictureKeyboard(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
}

void PictureKeyboard::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isShowing())
        ReleaseAll();
}

void PictureKeyboard::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    if (!isShowing())
        ReleaseAll();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
