#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Over a numbered family of parameters (prefix, number, suffix): one member can be made the master
// and others linked to it; when the master moves, the linked members follow by the same amount, to
// the same value ("absolute_link") or keeping their own difference ("keep_diff"). With
// "update-mode" "signal" the new values go out on "lcpd_updateparam" instead of being written.
//
// Thread: the message thread only.
class LinkedComponentParamDispatcher : public DeclarativeUI::ISmartComponentListener,
                                       public DeclarativeUI::IViewControlled,
                                       public DeclarativeUI::Signals,
                                       public DeclarativeUI::Slots
{
public:
    enum class UpdateMode : std::int32_t
    {
        Write = 0,
        Signal = 1,
    };

    struct Options
    {
        bool mKeepDifference = false;
        bool mAbsoluteLink = false;
        UpdateMode mUpdateMode = UpdateMode::Write;
    };

    LinkedComponentParamDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& paramIds, Options options);
    ~LinkedComponentParamDispatcher() override;

    // Throws CException when "param_prefix" or "params_count" is missing.
    static std::unique_ptr<LinkedComponentParamDispatcher> Create(const rapidxml::xml_node<>& node,
                                                                  const std::string& name,
                                                                  DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    // Status 0 unlinks the member at index, 1 links it, 3 makes it the master; others do nothing.
    void SetLinkStatus(int index, int status);
    void OnMasterChanged(int paramId, float value);

    int GetMasterId() const { return mMasterId; }
    float GetMasterValue() const { return mMasterValue; }
    const std::unordered_map<int, float>& GetLinkedOffsets() const { return mLinkedOffsets; }

private:
    float ValueOf(int paramId);

    static constexpr int kNoMaster = -1;

    int mMasterId = kNoMaster;
    std::unordered_map<int, float> mLinkedOffsets;
    Options mOptions;
    float mMasterValue = -1.0f;
    boost::signals2::signal<void(int, float)> mUpdateParam;
};

} // namespace Norvane::JuceNorvaneLib::Actions
