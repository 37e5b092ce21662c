#pragma once

#include "Actions/ViewLinked.h"

namespace Norvane::JuceNorvaneLib::Actions {

// A ViewLinked switched by a control parameter: linked while its value is above 0.
class ViewLinkedControlled : public ViewLinked
{
public:
    using ViewLinked::ViewLinked;

    void OnParamValueChanged(std::uint32_t paramId) override;

    std::uint32_t GetControlParamId() const { return mControlParamId; }

private:
    template <class T>
    friend std::unique_ptr<T> CreateVL(const rapidxml::xml_node<>&, const std::string&, IPresetManager*,
                                       DeclarativeUI::SShared&);

    // None until the creator names it: parameter 0 is a member like any other meanwhile.
    std::uint32_t mControlParamId = kNoParam;
};

extern template std::unique_ptr<ViewLinkedControlled>
CreateVL<ViewLinkedControlled>(const rapidxml::xml_node<>&, const std::string&, IPresetManager*,
                               DeclarativeUI::SShared&);

} // namespace Norvane::JuceNorvaneLib::Actions
