#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3Screen2L.h"

#include <optional>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// A controller page that edits a few settings with the encoders: several controls (a part, the
// master), one of them active, each showing its overview page (parameter 0) or one of its
// parameters. The description selects controls and parameters and feeds the value texts through
// the slots "SetActiveControl", "SetControlActiveParam" and "SetParamValue"; a derived page gives
// the tables and writes its lines. On an overview page the encoder does nothing; with a parameter
// shown its events go on to the hardware state manager, which edits the parameter.
// Message thread only.
class TD3ParamControlScreen : public TD3Screen2L
{
public:
    TD3ParamControlScreen(std::string_view name, const OutputHWManager& manager);
    ~TD3ParamControlScreen() override;

    // Keeps the description's line colours apart: the pages switch colours and restore them.
    void OnTreeBuilt(SysexShared& shared) override;
    bool HandleControllerEvent(const ControllerEvent& event) override;

    virtual unsigned GetActiveControl() const = 0;
    virtual unsigned GetControlCount() const = 0;
    // An index not below the count is ignored.
    virtual void SetActiveControlIndex(unsigned index) = 0;
    // 5 for an index not below the count.
    virtual unsigned GetControlActiveParam(unsigned index) const = 0;
    virtual unsigned GetParamCount() const = 0;
    // An index or parameter out of range is ignored.
    virtual void SetControlActiveParamIndex(unsigned index, unsigned param) = 0;
    virtual bool IsControlOnOverview(unsigned index) const = 0;
    // Empty for an invalid index.
    virtual std::string GetControlValueText(unsigned index) const = 0;
    virtual void SetControlValueText(unsigned index, const std::string& text) = 0;
    // Empty when there is no such name.
    virtual std::string_view GetParamName(unsigned control, unsigned param) const = 0;

    void SetBackReturnsToBrowser(bool returns) { mBackReturnsToBrowser = returns; }
    bool GetBackReturnsToBrowser() const { return mBackReturnsToBrowser; }

protected:
    // The page of the active control: a parameter (its value and name, value layout) or the
    // overview (the page name with the left icon, line 2 as the page gives it).
    void ShowParameterPage(const std::string& valueText, std::string_view paramName);
    void ShowOverviewPage(TD3Format::IconId icon, std::string_view title, std::string_view secondLine);

private:
    std::optional<std::uint32_t> mSavedLine1Colour;
    std::optional<std::uint32_t> mSavedLine2Colour;
    bool mBackReturnsToBrowser = true;
};

} // namespace Norvane::WrapperLib
