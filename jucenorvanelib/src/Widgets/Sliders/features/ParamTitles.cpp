/*
 * Finds a slider's bound parameters by title or by position, with -1 as the answer when nothing
 * matches.
 */
#include "Widgets/Sliders/features/ParamTitles.h"

#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Sliders/ISlider.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

int FindParamTitle(const DeclarativeUI::SParameterAttribute& parameters, std::string_view title)
{
    const auto& titles = parameters.mParamNames;
    const auto found = std::find(titles.begin(), titles.end(), title);
    return found == titles.end() ? -1 : static_cast<int>(found - titles.begin());
}

int ParamIdAt(const ISlider& slider, int index)
{
    // The cast keeps the comparison signed; a slider without entries gives -1 even for index 0.
    if (index < 0 || index >= static_cast<int>(slider.GetNumEntries()))
        return -1;
    return static_cast<int>(slider.GetParamIdFromIdx(index));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
