#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of a phaser: its first-order all-pass stages summed with the dry signal, notches
// where the stages' phase is an odd multiple of pi. Own role: "Order" (2, 4, 6, ... stages for its
// steps), edited by vertical drags; without it the "SetOrder" slot gives the stage count.
//
// Thread: the message thread (drawing as the base).
class PhaserFilterScreen final : public IFilterScreen
{
public:
    PhaserFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters);
    static std::unique_ptr<PhaserFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    void SetOrder(int stages);
    int GetStageCount() const { return mStages; }
    bool RegisterSlotImpl(const std::string& name) override;

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;
    std::uint32_t VerticalDragParamId() const override { return RoleId(kFirstOwnRole); }

private:
    int mStages = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
