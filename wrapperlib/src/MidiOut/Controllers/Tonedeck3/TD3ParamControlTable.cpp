#include "MidiOut/Controllers/Tonedeck3/TD3ParamControlTable.h"

namespace Norvane::WrapperLib {

TD3ParamControlTable::TD3ParamControlTable(std::string_view name, const OutputHWManager& manager,
                                           unsigned controlCount)
    : TD3ParamControlScreen(name, manager), mControlParams(controlCount, 0), mControlValueTexts(controlCount)
{
}

void TD3ParamControlTable::SetActiveControlIndex(unsigned index)
{
    if (index < GetControlCount())
        mActiveControl = index;
}

unsigned TD3ParamControlTable::GetControlActiveParam(unsigned index) const
{
    return index < GetControlCount() ? mControlParams[index] : kNoControlParam;
}

void TD3ParamControlTable::SetControlActiveParamIndex(unsigned index, unsigned param)
{
    if (index < GetControlCount() && param < kParamCount)
        mControlParams[index] = param;
}

bool TD3ParamControlTable::IsControlOnOverview(unsigned index) const
{
    return index < GetControlCount() && mControlParams[index] == 0;
}

std::string TD3ParamControlTable::GetControlValueText(unsigned index) const
{
    return index < GetControlCount() ? mControlValueTexts[index] : std::string();
}

void TD3ParamControlTable::SetControlValueText(unsigned index, const std::string& text)
{
    if (index >= GetControlCount() || text == mControlValueTexts[index])
        return;
    mControlValueTexts[index] = text;
    if (index == mActiveControl)
        mLine1.mText = FirstLine(text);
    Display(false);
}

void TD3ParamControlTable::UpdateScreenContent(bool display)
{
    const unsigned control = mActiveControl;
    // With a control count of 0 the initial active control 0 is already out of range, and the
    // vectors below must not be indexed.
    if (control >= GetControlCount())
        return;
    if (const unsigned param = mControlParams[control]; param != 0)
        ShowParameterPage(mControlValueTexts[control], GetParamName(control, param));
    else
        ShowOverview(control);
    if (display)
        Display(false);
}

} // namespace Norvane::WrapperLib
