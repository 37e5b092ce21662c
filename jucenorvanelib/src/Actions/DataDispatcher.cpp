#include "Actions/DataDispatcher.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

constexpr const char* kOverflow = "Data Dispatcher : there is more target blocks than available data !";
constexpr int kIntMax = std::numeric_limits<int>::max();

// The overflow is logged in the place of the step that found it: the value update that forwards
// the blocks, or the rebuild after a target changed.
void LogOverflow(const char* function, int line)
{
    CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "DataDispatcher:", line, " [", function, "] ",
                                        kOverflow);
}

std::vector<std::uint8_t> BytesOf(const DUI::IParameterController& controller)
{
    const auto view = controller.GetDataValue();
    const auto* bytes = static_cast<const std::uint8_t*>(view.mData);
    return bytes == nullptr ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(bytes, bytes + view.mSize);
}

// Sizes and skips move the byte position: a negative one would walk backwards over the block.
int NonNegative(int value, const char* attribute)
{
    if (value < 0)
        throw CException("[DATA DISPATCHER] " + std::string(attribute) + " must not be negative: "
                             + std::to_string(value),
                         __FILE__, __LINE__);
    return value;
}

void Walk(const rapidxml::xml_node<>& node, const DataDispatcher::ChildWalker& walker,
          const std::function<void(const rapidxml::xml_node<>&)>& handler)
{
    if (walker)
        return walker(node, handler);
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            handler(*child);
}

} // namespace

DataDispatcher::DataDispatcher(const std::string& name, DUI::IParameterControllerGenerator* generator,
                               std::uint32_t dataParamId, Blocks blocks, std::vector<std::uint8_t> checkValues,
                               Options options)
    : IViewControlled(generator, {}, nullptr), ISmartComponentListener(name), mDataParamId(dataParamId),
      mBlocks(std::move(blocks)), mCheckValues(std::move(checkValues)), mOptions(options)
{
    std::vector<std::uint32_t> ids{mDataParamId};
    for (const auto& [id, size] : mBlocks)
        if (id != kSkipped)
            ids.push_back(id);
    CreateParameterControllers(ids);
}

std::unique_ptr<DataDispatcher> DataDispatcher::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DUI::SShared& shared, const ChildWalker& walker)
{
    const DUI::SParameterAttribute source = DUI::ReadParametersAttributes(&node, name, shared, "param");
    const std::uint32_t dataParamId = source.mParamIds.empty() ? source.mParamId : source.mParamIds.front();
    Options options;
    options.blockMode = node.first_node() != nullptr;
    Blocks blocks;
    std::vector<std::uint8_t> checkValues;
    if (options.blockMode)
        GetDispatchDataBlocks(node, shared, blocks, checkValues, walker);
    else
    {
        // A missing target is reported for the element, as a block's is; a present one is
        // resolved for this action.
        const auto* forward = node.first_attribute("forward_to");
        blocks.emplace_back(
            DUI::ReadParameterAttribute(&node, forward == nullptr ? "data_dispatcher" : name, forward, shared).mParamId,
            4);
    }
    if (const auto* attribute = node.first_attribute("if_dest_equals"))
        options.ifDestEquals = std::stof(std::string(attribute->value(), attribute->value_size()));
    if (const auto* attribute = node.first_attribute("dest_offset"))
        options.destOffset = std::stof(std::string(attribute->value(), attribute->value_size()));
    if (const auto* attribute = node.first_attribute("build_data_when_children_changed"))
        options.buildDataWhenChildrenChanged =
            ParseXmlBool({attribute->value(), attribute->value_size()}, "data_dispatcher",
                         "build_data_when_children_changed");
    return std::make_unique<DataDispatcher>(name, shared.mControllerGenerator, dataParamId, std::move(blocks),
                                            std::move(checkValues), options);
}

void DataDispatcher::GetDispatchDataBlocks(const rapidxml::xml_node<>& node, DUI::SShared& shared, Blocks& blocks,
                                           std::vector<std::uint8_t>& checkValues, const ChildWalker& walker)
{
    Walk(node, walker, [&](const rapidxml::xml_node<>& child) {
        const std::string_view tag(child.name(), child.name_size());
        if (tag != "data_block")
            throw CException("[DATA DISPATCHER] Unknown node " + std::string(tag), __FILE__, __LINE__);
        const int skip = NonNegative(
            XMLUtils::GetAttributeValue<int>("skip", &child, nullptr, shared.mVariables, 0, kIntMax), "skip");
        if (skip != 0)
        {
            blocks.emplace_back(kSkipped, skip);
            checkValues.push_back(1);
            return;
        }
        const std::uint32_t id =
            DUI::ReadParameterAttribute(&child, "data_block", child.first_attribute("forward_to"), shared).mParamId;
        const int size = NonNegative(
            XMLUtils::GetAttributeValue<int>("block_size", &child, nullptr, shared.mVariables, 4, kIntMax),
            "block_size");
        const int check = XMLUtils::GetAttributeValue<int>("check_value", &child, nullptr, shared.mVariables, 1, 255);
        blocks.emplace_back(id, size);
        checkValues.push_back(static_cast<std::uint8_t>(check));
    });
}

DUI::IParameterController* DataDispatcher::Controller(std::uint32_t paramId)
{
    for (std::size_t i = 0; i < GetNumEntries(); ++i)
        if (GetParamIdFromIdx(static_cast<int>(i)) == paramId)
            return GetParameterControllerAt(i);
    return nullptr;
}

void DataDispatcher::OnParamValueChanged(std::uint32_t paramId)
{
    if (mBusy)
        return;
    mBusy = true;
    struct Clear
    {
        bool& busy;
        ~Clear() { busy = false; }
    } clear{mBusy};
    if (paramId == mDataParamId)
        mOptions.blockMode ? ForwardBlocks() : ForwardValue();
    else if (mOptions.blockMode && mOptions.buildDataWhenChildrenChanged)
        RebuildData();
}

void DataDispatcher::ForwardBlocks()
{
    DUI::IParameterController* source = Controller(mDataParamId);
    if (source == nullptr)
        return;
    const std::vector<std::uint8_t> data = BytesOf(*source);
    std::size_t position = 0;
    for (std::size_t i = 0; i < mBlocks.size(); ++i)
    {
        const auto [id, signedSize] = mBlocks[i];
        const auto size = static_cast<std::size_t>(signedSize);
        if (position + size > data.size())
        {
            LogOverflow("UpdateViewFromModel", __LINE__);
            return;
        }
        DUI::IParameterController* target = id == kSkipped ? nullptr : Controller(id);
        if (target != nullptr && size == 4)
        {
            float value = 0.0f;
            std::memcpy(&value, data.data() + position, sizeof value);
            const bool check = i < mCheckValues.size() && mCheckValues[i] != 0;
            if (!check || target->GetValue() != value)
                target->SetValueFromGui(false, value);
        }
        else if (target != nullptr && size == 1)
            target->SetValueFromGui(true, static_cast<float>(data[position]) * (1.0f / 255.0f));
        else if (target != nullptr)
            target->SetDataValueFromGui(data.data() + position, static_cast<std::uint32_t>(size), false);
        position += size;
    }
}

void DataDispatcher::ForwardValue()
{
    DUI::IParameterController* source = Controller(mDataParamId);
    DUI::IParameterController* target = mBlocks.empty() ? nullptr : Controller(mBlocks.front().first);
    if (source == nullptr || target == nullptr)
        return;
    const bool always = mOptions.ifDestEquals == -1.0f;
    if (!target->IsDiscrete())
    {
        const float current = target->GetValue();
        if ((!always && mOptions.ifDestEquals != current) || source->GetValue() == current)
            return;
        target->SetValueFromGui(false, source->GetValue());
        return;
    }
    const int current = target->GetDiscreteIndex();
    if (!always && mOptions.ifDestEquals != static_cast<float>(current))
        return;
    const int wanted = source->GetDiscreteIndex() + static_cast<int>(std::trunc(mOptions.destOffset));
    if (wanted == current)
        return;
    const int count = target->GetNbDiscreteValues();
    // A target without items has no value to choose (the ratio would divide by -1).
    if (count <= 0)
        return;
    target->SetValueFromGui(false, count == 1 ? 0.0f : static_cast<float>(wanted) / static_cast<float>(count - 1));
}

void DataDispatcher::RebuildData()
{
    DUI::IParameterController* source = Controller(mDataParamId);
    if (source == nullptr)
        return;
    std::vector<std::uint8_t> data = BytesOf(*source);
    std::size_t position = 0;
    for (const auto& [id, signedSize] : mBlocks)
    {
        const auto size = static_cast<std::size_t>(signedSize);
        if (position + size > data.size())
        {
            LogOverflow("UpdateViewWhenChildrenChange", __LINE__);
            break;
        }
        DUI::IParameterController* target = id == kSkipped ? nullptr : Controller(id);
        if (target != nullptr && size == 4)
        {
            const float value = target->GetValue();
            std::memcpy(data.data() + position, &value, sizeof value);
        }
        // A byte block's target is a plain value, holding no data bytes: its byte keeps its content.
        else if (target != nullptr && size != 1)
        {
            const std::vector<std::uint8_t> bytes = BytesOf(*target);
            std::copy_n(bytes.begin(), std::min(bytes.size(), size), data.begin() + static_cast<std::ptrdiff_t>(position));
        }
        position += size;
    }
    source->SetDataValueFromGui(data.data(), static_cast<std::uint32_t>(data.size()), false);
}

} // namespace Norvane::JuceNorvaneLib::Actions
