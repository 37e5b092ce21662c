#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib {

// Keeps the polyphony within what unison leaves: while unison is engaged the polyphony may not
// exceed the largest polyphony value divided by the unison voice count. The user's value is
// remembered when lowered and written back when unison is switched off; "DisableItem" tells the
// interface which polyphony choices are out of reach. Nothing is constrained while a preset or a
// saved state is being loaded.
//
// Thread: the message thread only.
class UnisonPolyConstrainer : public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IViewControlled,
                              public DeclarativeUI::Signals
{
public:
    // True while a preset or the plug-in state is being loaded.
    using LoadingQuery = std::function<bool()>;

    struct Setup
    {
        DeclarativeUI::IParameterControllerGenerator* generator = nullptr;
        // Poly mode, unison voice count, polyphony, unison switch.
        std::vector<std::uint32_t> paramIds;
        bool invertPolyMode = false;
        std::vector<int> polyValues{1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
        LoadingQuery isLoading;
    };

    static std::unique_ptr<UnisonPolyConstrainer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared, LoadingQuery isLoading);

    // Throws CException for fewer than four parameters, a unison parameter that is not discrete or
    // whose value names are not whole counts of at least 1, or no polyphony values.
    UnisonPolyConstrainer(const std::string& name, Setup setup);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnParamValueChanged(std::uint32_t paramId) override;

    int GetCurrentPoly() const { return mCurrentPoly; }
    int GetRequestedPoly() const { return mRequestedPoly; }
    const std::vector<int>& GetPolyValues() const { return mPolyValues; }

private:
    bool IsLoading() const { return mIsLoading && mIsLoading(); }
    float Value(std::size_t position) { return GetParameterController(static_cast<int>(mParamIds[position]))->GetValue(); }
    int DiscreteIndex(std::size_t position)
    {
        return GetParameterController(static_cast<int>(mParamIds[position]))->GetDiscreteIndex();
    }
    void WritePoly(int index);
    bool UnisonChanged(std::uint32_t paramId);
    void Constrain();

    bool mPolyMode = false;
    bool mInvertPolyMode;
    bool mUnisonActive = true;
    int mUnisonVoices = 1;
    int mCurrentPoly = 1;
    int mRequestedPoly = 1;
    bool mAwaitingPoly = true;
    std::vector<std::uint32_t> mParamIds;
    std::vector<int> mPolyValues;
    std::vector<int> mUnisonCounts;
    boost::signals2::signal<void(int, int)> mDisableItemSignal;
    LoadingQuery mIsLoading;
};

} // namespace Norvane::JuceNorvaneLib
