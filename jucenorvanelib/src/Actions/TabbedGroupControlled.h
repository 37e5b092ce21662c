#pragma once

#include "Actions/TabbedGroup.h"
#include "DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Norvane::JuceNorvaneLib {

// A tabbed group bound to one discrete parameter: value index i shows entry i, and a click on a
// button writes the parameter. With "no-change-after-init" the page stops following the parameter
// once the interface is loaded, while clicks still switch it and write.
//
// Thread: the message thread only.
class TabbedGroupControlled : public TabbedGroup, public DeclarativeUI::IViewControlled
{
public:
    // The parameter is the "param" of the element's first "default" child.
    static std::unique_ptr<TabbedGroupControlled> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);
    // The same for every bound kind: a group of type Group on the "default" child's parameter,
    // its attributes read.
    template <class Group>
    static std::unique_ptr<Group> CreateBound(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared)
    {
        const auto binding = ReadDefaultBinding(node, name, shared);
        auto group = std::make_unique<Group>(name, binding.first, binding.second);
        group->ReadAttributes(node, name, shared);
        return group;
    }

    // Throws CException without a generator for the parameter.
    TabbedGroupControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          std::uint32_t paramId);

    void onAllGUILoaded() override;
    // Throws CException when the entries do not match the parameter's values.
    void CheckConnections() override;
    // Every request shows the page of the parameter's present value.
    void SetActivePage(int index, bool byClick) override;
    void OnButtonClicked(DeclarativeUI::SmartComponent* component) override;
    void ReadAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                        DeclarativeUI::SShared& shared) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    void SetNoChangeAfterInit(bool on) { mNoChangeAfterInit = on; }

protected:
    // Throws CException without a "default" child.
    static std::pair<DeclarativeUI::IParameterControllerGenerator*, std::uint32_t>
    ReadDefaultBinding(const rapidxml::xml_node<>& node, const std::string& name, DeclarativeUI::SShared& shared);

    int ParameterIndex();
    bool IsFrozen() const { return mLoaded && mNoChangeAfterInit; }

private:
    DeclarativeUI::IParameterController& Controller() { return *GetParameterController(-1); }
    float ValueOfIndex(int index);
    void Write(float value);
    void WriteAndShow(int index);

    bool mLoaded = false;
    bool mNoChangeAfterInit = false;
};

} // namespace Norvane::JuceNorvaneLib
