#pragma once

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/IStatusBar.h"

#include <CException.h>
#include <XMLUtils.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// A status bar of kind Bar bound to parameters: the first is the progress (a float), a second,
// when there are exactly two, the status text (a data parameter holding text). While the task
// advances the bar shows the percentage; with an indeterminate amount or once complete it shows
// the status text; the hide delay after completion it stops (and with close-on-hide hides).
// Changes that arrive while the bar is invisible only update the stored values.
//
// Thread: the message thread only.
template <class Bar>
class StatusBarControlled : public Bar, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint32_t kNone = DeclarativeUI::IViewControlled::kNoParam;

    // Throws CException when the first parameter holds data, or the second of exactly two does not.
    template <class... Args>
    StatusBarControlled(DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::uint32_t>& paramIds, Args&&... args)
        : Bar(std::forward<Args>(args)...), IViewControlled(generator, paramIds, this)
    {
        if (paramIds.empty())
            return;
        mProgressParamId = paramIds.front();
        if (paramIds.size() == 2)
            mStatusParamId = paramIds[1];
        if (GetParameterController(static_cast<int>(mProgressParamId))->IsDataParameter()
            || (mStatusParamId != kNone && !GetParameterController(static_cast<int>(mStatusParamId))->IsDataParameter()))
            throw CException("StatusBar first param should be a float (Progress)", "widgets/StatusBarControlled",
                             __LINE__);
    }

    void OnParamValueChanged(std::uint32_t paramId) override
    {
        if (paramId == mProgressParamId)
            this->mProgress = GetParameterController(static_cast<int>(paramId))->GetValue();
        if (paramId == mStatusParamId)
            this->mStatusText = GetParameterController(static_cast<int>(paramId))->GetDataText();
        if (!this->isVisible())
            return;
        const std::string status = this->mStatusText;
        const double progress = this->mProgress;
        if (progress > 0.0 && progress < 1.0)
            this->SetProgress(&this->mProgress, true, status);
        else if (status.empty())
            StartHideTimer();
        else
        {
            this->SetProgress(&this->mProgress, false, status);
            if (progress >= 1.0)
                StartHideTimer();
        }
        this->repaint();
    }

    void SetHideDelay(std::int32_t milliseconds) { mHideDelay = milliseconds; }
    std::int32_t GetHideDelay() const { return mHideDelay; }
    std::uint32_t GetProgressParamId() const { return mProgressParamId; }
    std::uint32_t GetStatusParamId() const { return mStatusParamId; }

private:
    void StartHideTimer()
    {
        if (!this->isTimerRunning(IStatusBar::kStopTimer))
            this->startTimer(IStatusBar::kStopTimer, mHideDelay);
    }

    std::uint32_t mProgressParamId = kNone;
    std::uint32_t mStatusParamId = kNone;
    std::int32_t mHideDelay = 1000;
};

// A boolean of the element itself (not of its style), read with the constants.
inline bool ReadNodeBool(const rapidxml::xml_node<>& node, const std::string& name, DeclarativeUI::SShared& shared,
                         const char* attribute, bool defaultValue)
{
    const auto* found = node.first_attribute(attribute);
    return found == nullptr ? defaultValue
                            : ParseXmlBoolWithConstants(found->value(), attribute, name, shared.mVariables);
}

// The creators' common part: the plain kind, or the bound one when the element names parameters
// ("param" or parameter children), with its hide delay and close-on-hide.
template <class Bar, class... Args>
std::unique_ptr<DeclarativeUI::SmartComponent> CreateStatusBarKind(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared, Args&&... args)
{
    const DeclarativeUI::SParameterAttribute params =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = params.mParamIds;
    if (ids.empty() && params.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(params.mParamId);
    if (ids.empty())
        return std::make_unique<Bar>(std::forward<Args>(args)...);
    auto bar = std::make_unique<StatusBarControlled<Bar>>(params.mGenerator, ids, std::forward<Args>(args)...);
    bar->SetHideDelay(XMLUtils::GetAttributeValue<int>("time-to-hide", &node, nullptr, shared.mVariables, 1000,
                                                       std::numeric_limits<int>::max()));
    bar->SetCloseOnHide(ReadNodeBool(node, name, shared, "close-on-hide", false));
    return bar;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
