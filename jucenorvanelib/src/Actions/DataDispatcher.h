#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Ties one source parameter to target parameters. Block form: the source's byte block is cut into
// consecutive blocks, each forwarded to its own target whenever the source changes (4 bytes: a
// little-endian float; 1 byte: a byte scaled to 0..1; other sizes: raw bytes), and optionally the
// byte block is rebuilt from the targets when one of them changes. Single form: the source's
// value (or item index, with an offset) is copied to one target, optionally only while the target
// holds a given value.
//
// A rebuild starts from the source's current bytes, so ranges no target writes keep their content,
// and places every block at its byte position as the forward direction reads it.
//
// Thread: the message thread only.
class DataDispatcher : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::uint32_t kSkipped = 0xFFFFFFFFu;
    using Blocks = std::vector<std::pair<std::uint32_t, std::int32_t>>;
    using ChildWalker = std::function<void(const rapidxml::xml_node<>&,
                                           const std::function<void(const rapidxml::xml_node<>&)>&)>;

    struct Options
    {
        bool blockMode = false;
        float ifDestEquals = -1.0f;
        float destOffset = 0.0f;
        bool buildDataWhenChildrenChanged = false;
    };

    DataDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t dataParamId, Blocks blocks, std::vector<std::uint8_t> checkValues, Options options);

    // The creator of the "data_dispatcher" action. walker expands control nodes (plain element
    // children when empty). Throws on faults of the description.
    static std::unique_ptr<DataDispatcher> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared, const ChildWalker& walker = {});
    static void GetDispatchDataBlocks(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared,
                                      Blocks& blocks, std::vector<std::uint8_t>& checkValues,
                                      const ChildWalker& walker = {});

    // A bound parameter changed: the source is forwarded; a target rebuilds the source when asked
    // to. Changes the dispatch itself causes are ignored.
    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    const Blocks& GetBlocks() const { return mBlocks; }
    const std::vector<std::uint8_t>& GetCheckValues() const { return mCheckValues; }
    const Options& GetOptions() const { return mOptions; }

private:
    void ForwardBlocks();
    void ForwardValue();
    void RebuildData();
    DeclarativeUI::IParameterController* Controller(std::uint32_t paramId);

    std::uint32_t mDataParamId;
    Blocks mBlocks;
    std::vector<std::uint8_t> mCheckValues;
    Options mOptions;
    bool mBusy = false;
};

} // namespace Norvane::JuceNorvaneLib::Actions
