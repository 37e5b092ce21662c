#pragma once

#include "SharedConstants.h"

#include <string>

// The description the widget editor shows without a widget: the preview's root, a centred "No widget
// to show" and the hidden background with the root closing.
namespace Norvane::JuceNorvaneLib::DeclarativeUI::PlaceholderGui {

inline std::string NoWidgetDescription()
{
    return std::string(PreviewOpen) + std::string(PreviewMessageElement) + std::string(PreviewNoWidgetAttr) +
           std::string(PreviewElementEnd) + std::string(PreviewClose);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI::PlaceholderGui
