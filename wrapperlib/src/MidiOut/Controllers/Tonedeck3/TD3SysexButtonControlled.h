#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3SysexButton.h"

#include "Params/ParamIds.h"
#include "Params/ParamListener.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

class IOutputHWHost;

// A screen button bound to one parameter of the instrument. It shows the parameter's value text as
// its second line and reports it ("SendParamValueAndIndex", with the button's index); while it is
// on, the browse encoder changes the parameter and its push emits "ResetControl"; a long press
// puts the parameter back to its default. In parameter-state mode ("param-control-state") it
// mirrors a two-state parameter in its toggle state and drives it instead.
// Thread: the message thread; parameter changes arrive on the thread the controller notifies on.
class TD3SysexButtonControlled final : public TD3SysexButton, public IParamListener
{
public:
    // Throws CException for kNoParamId.
    TD3SysexButtonControlled(std::string_view name, ParamId paramId, IOutputHWHost& host);
    ~TD3SysexButtonControlled() override;

    // The builder's creation: "param" (required) names a parameter of slot 0.
    static std::unique_ptr<TD3SysexButtonControlled> Create(const rapidxml::xml_node<>& element,
                                                            const std::string& name, IOutputHWHost& host,
                                                            SysexShared& shared);

    void OnTreeBuilt(SysexShared& shared) override;
    bool HandleControllerEvent(const ControllerEvent& event) override;
    void SetToggleState(bool on, bool notify) override;
    // "unit" and "param-control-state" after the button's own.
    void SetAttributes(const rapidxml::xml_node<>& element, SysexShared& shared) override;
    void OnLongPress() override;
    std::string GetButtonText(bool main) const override;
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override;

    ParamId GetParamId() const { return mParamId; }
    const std::string& GetValueText() const { return mValueText; }
    bool IsParamControlState() const { return mParamControlState; }

private:
    std::string FormatValue(const ParamValue& value) const;
    void SendValueText(const std::string& text);
    float ReadParam() const;

    IOutputHWHost& mHost;
    ParamId mParamId;
    std::string mValueText;
    bool mShowUnit = false;
    bool mParamControlState = false;
    boost::signals2::signal<void(const std::string&, int)> mSendParamValueAndIndex;
    boost::signals2::signal<void()> mResetControl;
    boost::signals2::scoped_connection mShownConnection;
};

} // namespace Norvane::WrapperLib
