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
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Links a list of parameters: when one changes the others follow, to the same value ("notified")
// or keeping the list in increasing order (by value, or by item index). The link is switched by
// "ToggleLinkedViewActive"; switching can reset chosen parameters and re-synchronise the list by
// an affinity. A condition ("CheckLink") can suspend propagation.
//
// Thread: the message thread only; the busy flag keeps the action's own writes from propagating.
class ViewLinked : public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::Signals
{
public:
    enum class SynchronousMode : std::int32_t
    {
        Notified = 0,
        Increasing = 1,
        DiscreteIncreasing = 2,
    };

    enum Affinity : std::int32_t
    {
        kMin = 0,
        kMax = 1,
        kReset = 2,
        kNone = 3,
    };

    ViewLinked(const std::string& name, IPresetManager* presetManager,
               DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds,
               SynchronousMode mode);
    ~ViewLinked() override;

    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetLinkActive(int value);

    bool IsLinkActive() const { return mActive; }
    const std::vector<std::uint32_t>& GetLinkList() const { return mLinkList; }

protected:
    template <class T>
    friend std::unique_ptr<T> CreateVL(const rapidxml::xml_node<>&, const std::string&, IPresetManager*,
                                       DeclarativeUI::SShared&);

    IPresetManager* GetPresetManager() const { return mPresetManager; }
    bool IsBusy() const { return mBusy; }

    std::vector<std::uint32_t> mLinkList;
    std::int32_t mAffinity = kNone;
    std::vector<bool> mResetOnUnlink;
    bool mIgnoreUpdatesCondition = false;
    int mConditionIndex = 0;

private:
    float ValueOf(std::uint32_t id);
    void Propagate(std::uint32_t paramId, int position);
    void Synchronise();

    bool mBusy = false;
    IPresetManager* mPresetManager;
    SynchronousMode mMode;
    bool mActive = true;
    bool mIgnoreUpdatesNow = false;
    boost::signals2::signal<void(int)> mIsLinkedAlready;
};

// The creator of both ("view_linked", "view_linked_controlled"). Throws CException for malformed
// attributes: an unknown mode or affinity, a discrete mode over non-discrete parameters, a reset
// position outside the list, a condition without "idx", a controlled link without its parameter.
template <class T>
std::unique_ptr<T> CreateVL(const rapidxml::xml_node<>& node, const std::string& name, IPresetManager* presetManager,
                            DeclarativeUI::SShared& shared);

extern template std::unique_ptr<ViewLinked> CreateVL<ViewLinked>(const rapidxml::xml_node<>&, const std::string&,
                                                                 IPresetManager*, DeclarativeUI::SShared&);

} // namespace Norvane::JuceNorvaneLib::Actions
