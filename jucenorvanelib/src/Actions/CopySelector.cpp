#include "Actions/CopySelector.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Preset/IUndoSystem.h"
#include "Widgets/CopyIcon.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source file the description's faults name.
constexpr const char* kCopySource = "jucenorvanelib/src/actions/CopySelector";

using Widgets::CopyIcon;

namespace {

constexpr int kBlinkIntervalMs = 20;

const char* RawAttribute(const rapidxml::xml_node<>& node, std::string_view name)
{
    const auto* attribute = FindXmlAttribute(&node, name);
    return attribute == nullptr ? nullptr : attribute->value();
}

CopySelector::Options ReadOptions(const rapidxml::xml_node<>& node, DUI::SShared& shared)
{
    CopySelector::Options options;
    if (const char* count = RawAttribute(node, "nb-components"))
    {
        const int read = std::atoi(count);
        // The group flags are sized from it.
        if (read < 0)
            throw CException("[Copy Selector] nb-components must not be negative: " + std::string(count), kCopySource,
                             __LINE__);
        options.mComponentCount = static_cast<std::size_t>(read);
    }
    if (const char* show = RawAttribute(node, "show-on-copy"))
        options.mShowOnCopy = std::atoi(show) == 1;
    if (const char* transaction = RawAttribute(node, "transaction_name"))
        options.mTransactionName = transaction;
    const char* copy = RawAttribute(node, "copy-text");
    const char* copied = RawAttribute(node, "copied-text");
    const char* paste = RawAttribute(node, "paste-text");
    if (copy != nullptr && copied != nullptr && paste != nullptr)
    {
        options.mCopyText = copy;
        options.mCopiedText = copied;
        options.mPasteText = paste;
    }
    if (const auto* reset = FindXmlAttribute(&node, "reset-to-first-index"))
        options.mResetToFirstIndex = ParseXmlBoolWithConstants({reset->value(), reset->value_size()},
                                                               "reset-to-first-index", "copyselector",
                                                               shared.GetNumericConstants());
    return options;
}

} // namespace

CopySelector::CopySelector(const std::string& name, DUI::IParameterControllerGenerator* generator,
                           std::vector<std::uint32_t> paramIds, Options options, UndoSource undo)
    : ISmartComponentListener(name),
      IViewControlled(generator, paramIds, nullptr),
      mOptions(std::move(options)),
      mParamIds(std::move(paramIds)),
      mGroupFlags(mOptions.mComponentCount, false),
      mUndo(std::move(undo))
{
    RegisterSlot("PasteDone", DUI::SignatureOf<void()>, std::function<void()>([this] {
                     DUI::GuiBorder::Run("copyselector", [this] { PasteDone(); });
                 }));
    RegisterSignal("TrigCopy", DUI::SignatureOf<void()>, &mTrigCopy);
    RegisterSignal("TrigPaste", DUI::SignatureOf<void()>, &mTrigPaste);
}

CopySelector::~CopySelector()
{
    DisconnectIncoming();
    EndPaste();
}

std::unique_ptr<CopySelector> CopySelector::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DUI::SShared& shared, UndoSource undo)
{
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = attributes.mParamIds;
    if (ids.empty() && attributes.mParamId != DUI::SParameterAttribute::kNoParam)
        ids.push_back(attributes.mParamId);
    Options options = ReadOptions(node, shared);
    const std::size_t count = options.mComponentCount;
    if (ids.size() > 2 * count + 1)
        throw CException("[Copy Selector] " + name + ": " + std::to_string(ids.size())
                             + " parameters for " + std::to_string(count) + " components (at most "
                             + std::to_string(2 * count + 1) + ")",
                         kCopySource, __LINE__);
    auto selector = std::make_unique<CopySelector>(name, ids.empty() ? nullptr : attributes.mGenerator, ids,
                                                   std::move(options), std::move(undo));
    for (const auto* child = node.first_node("component"); child != nullptr; child = child->next_sibling("component"))
    {
        const auto* nameAttribute = FindXmlAttribute(child, "name");
        XMLUtils::CheckRequiredAttribute(nameAttribute, kCopySource, __LINE__, "name", "copyselector component");
        const std::string iconName(nameAttribute->value(), nameAttribute->value_size());
        const auto found = shared.mComponents.find(iconName);
        if (found == shared.mComponents.end())
            throw CException("[Copy Selector] Component " + iconName + " does not exist.", kCopySource, __LINE__);
        auto* icon = dynamic_cast<CopyIcon*>(found->second);
        if (icon == nullptr)
            throw CException("[Copy Selector] Component " + iconName + " is not an CopyIcon.", kCopySource, __LINE__);
        if (selector->mIcons.size() >= count)
            throw CException("[Copy Selector] " + name + ": more components than nb-components ("
                                 + std::to_string(count) + ")",
                             kCopySource, __LINE__);
        selector->AddIcon(*icon);
    }
    // Each icon has its selection flag after the selection parameter.
    if (ids.size() < 1 + selector->mIcons.size())
        throw CException("[Copy Selector] " + name + ": " + std::to_string(ids.size()) + " parameters for "
                             + std::to_string(selector->mIcons.size()) + " components (at least "
                             + std::to_string(1 + selector->mIcons.size()) + ")",
                         kCopySource, __LINE__);
    return selector;
}

void CopySelector::AddIcon(CopyIcon& icon)
{
    mIcons.push_back(&icon);
    icon.AddListener(this);
    icon.SetText(mOptions.mCopyText);
}

void CopySelector::onSmartComponentClicked(DUI::SmartComponent* component, const juce::MouseEvent& /*event*/)
{
    const auto found = std::find(mIcons.begin(), mIcons.end(), component);
    if (found == mIcons.end())
        return;
    CopyIcon& icon = **found;
    DUI::GuiBorder::Run("copyselector", [&] { Click(icon); });
}

void CopySelector::Click(CopyIcon& icon)
{
    SelectIndex(icon.GetIndex());
    if (mMode == Mode::Idle)
    {
        mTrigCopy();
        mMode = Mode::Copying;
        if (mOptions.mShowOnCopy)
            for (CopyIcon* each : mIcons)
                each->setVisible(true);
        Blink(icon);
        UpdateIcons();
        return;
    }
    BeginPaste(icon.GetIndex());
    mTrigPaste();
}

// Each paste is its own undo step: a paste transaction still open from the previous target is
// ended before the next one begins (left open, nothing would ever close it).
void CopySelector::BeginPaste(std::uint64_t target)
{
    EndPaste();
    IUndoSystem* undo = mUndo ? mUndo() : nullptr;
    if (undo == nullptr || undo->IsInTransaction())
        return;
    std::string name = mOptions.mTransactionName.empty() ? GetListenerName() : mOptions.mTransactionName;
    if (const std::size_t at = name.find('@'); at != std::string::npos && !mOptions.mTransactionName.empty())
        name.replace(at, 1, std::to_string(target));
    undo->BeginTransaction(name, true);
    mTransactionPending = undo;
}

void CopySelector::EndPaste()
{
    if (IUndoSystem* undo = std::exchange(mTransactionPending, nullptr))
        undo->EndTransaction(false);
}

void CopySelector::PasteDone()
{
    EndPaste();
    if (mCurrentIndex >= 1)
    {
        const bool grouped = CurrentIsInGroup();
        for (std::size_t i = 0; i < mIcons.size(); ++i)
        {
            CopyIcon& icon = *mIcons[i];
            const bool chosen = grouped ? GetGroupFlag(i) : icon.GetIndex() == mCurrentIndex;
            if (chosen)
                Blink(icon);
            else if (mOptions.mShowOnCopy && icon.GetStatus() != CopyIcon::kActiveStatus)
                icon.setVisible(false);
        }
    }
    mMode = Mode::Idle;
    if (mOptions.mResetToFirstIndex)
        SelectIndex(0);
    UpdateIcons();
}

bool CopySelector::CurrentIsInGroup() const
{
    return mCurrentIndex >= 1 && GetGroupFlag(static_cast<std::size_t>(mCurrentIndex - 1));
}

void CopySelector::Blink(CopyIcon& icon)
{
    icon.SetBlinking(true);
    icon.startTimer(kBlinkIntervalMs);
}

void CopySelector::SelectIndex(std::uint64_t index)
{
    if (mParamIds.empty())
        return;
    const auto selection = static_cast<int>(mParamIds.front());
    const int values = GetParameterController(selection)->GetNbDiscreteValues();
    const float value = values <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(values - 1);
    SetParamValueById(selection, true, value);
    mCurrentIndex = index;
    const bool grouped = mMode == Mode::Copying && CurrentIsInGroup();
    for (std::size_t i = 1; i <= mIcons.size() && i < mParamIds.size(); ++i)
    {
        const bool on = grouped ? GetGroupFlag(i - 1) : i == index;
        SetParamValueById(static_cast<int>(mParamIds[i]), true, on ? 1.0f : 0.0f);
    }
}

void CopySelector::UpdateIcons()
{
    const bool copying = mMode == Mode::Copying;
    for (CopyIcon* icon : mIcons)
    {
        icon->SetPasteMode(copying);
        icon->SetText(!copying ? mOptions.mCopyText
                               : icon->GetIndex() == mCurrentIndex ? mOptions.mCopiedText : mOptions.mPasteText);
        icon->UpdateDrawableBounds();
    }
}

void CopySelector::OnParamValueChanged(std::uint32_t paramId)
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (found == mParamIds.end())
        return;
    const auto position = static_cast<std::size_t>(found - mParamIds.begin());
    const std::size_t count = mOptions.mComponentCount;
    if (position <= count)
        return;
    const std::size_t bit = position - count - 1;
    if (bit < mGroupFlags.size())
        mGroupFlags[bit] = GetParameterController(static_cast<int>(paramId))->GetValue() > 0.0f;
}

void CopySelector::onSmartComponentDeleted(DUI::SmartComponent* /*component*/)
{
    // Any destroyed icon clears the whole list: the others go with it.
    mIcons.clear();
}

} // namespace Norvane::JuceNorvaneLib::Actions
