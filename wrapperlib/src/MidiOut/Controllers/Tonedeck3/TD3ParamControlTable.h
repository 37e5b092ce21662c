#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3ParamControlScreen.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

// The controls of a parameter page as a table: per control its shown parameter and its last
// value text, five parameter numbers each (0 the overview). The concrete pages give the names and
// write the lines. Message thread only.
class TD3ParamControlTable : public TD3ParamControlScreen
{
public:
    static constexpr unsigned kParamCount = 5;
    // What GetControlActiveParam answers for a control that does not exist.
    static constexpr unsigned kNoControlParam = 5;

    TD3ParamControlTable(std::string_view name, const OutputHWManager& manager, unsigned controlCount);

    unsigned GetActiveControl() const override { return mActiveControl; }
    unsigned GetControlCount() const override { return static_cast<unsigned>(mControlParams.size()); }
    void SetActiveControlIndex(unsigned index) override;
    unsigned GetControlActiveParam(unsigned index) const override;
    unsigned GetParamCount() const override { return kParamCount; }
    void SetControlActiveParamIndex(unsigned index, unsigned param) override;
    bool IsControlOnOverview(unsigned index) const override;
    std::string GetControlValueText(unsigned index) const override;
    // A new text shows at once on line 1 of the active control, even on its overview page (the
    // next page update puts the page name back).
    void SetControlValueText(unsigned index, const std::string& text) override;

    void UpdateScreenContent(bool display) override;

protected:
    // The overview page of the active control, whose number is given.
    virtual void ShowOverview(unsigned control) = 0;

private:
    unsigned mActiveControl = 0;
    std::vector<unsigned> mControlParams;
    std::vector<std::string> mControlValueTexts;
};

} // namespace Norvane::WrapperLib
