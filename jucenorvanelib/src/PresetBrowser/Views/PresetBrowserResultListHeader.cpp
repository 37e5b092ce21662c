#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "Preset/InstrumentTable.h"
#include "Preset/ProductInstrument.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/Button.h"

#include <CException.h>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

Widgets::SResultListColumn HeaderColumn(std::vector<std::string> keys, float width, float inset, int justification)
{
    Widgets::SResultListColumn column;
    column.options = std::move(keys);
    column.title = column.options.front();
    column.widthRatio = width;
    column.marginRatio = inset;
    column.justification = justification;
    return column;
}

constexpr int kCentredLeft = 33;
constexpr int kCentredRight = 34;

} // namespace

PresetBrowserResultListHeader::PresetBrowserResultListHeader(const std::string& name,
                                                             const Widgets::SResultListInfos& infos, bool twoColumns)
    : ResultListHeader(name, infos)
{
    mCountSignal = CreateSignal<void(const std::string&)>("NumSelectedText");
    mShowResultsSignal = CreateSignal<void(const std::string&)>("NumSelectedShowResultsText");
    SetTwoColumnsMode(twoColumns);
}

PresetBrowserResultListHeader::~PresetBrowserResultListHeader()
{
    for (Widgets::Button* button : {mFavorites, mFeatured})
        if (button != nullptr)
            button->RemoveListener(this);
}

std::unique_ptr<PresetBrowserResultListHeader> PresetBrowserResultListHeader::Create(const rapidxml::xml_node<>& node,
                                                                                     const std::string& name,
                                                                                     DeclarativeUI::SShared& shared)
{
    Widgets::SResultListInfos infos = Widgets::ReadResultListInfos(node, "[PresetBrowserResultListHeader] " + name, shared);
    // The header shows its columns only, the unselected ones in the list's grey.
    infos.displayTitle = false;
    infos.headerColour = infos.secondaryTextColour;
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto& constants = shared.GetNumericConstants();
    const bool two = XMLUtils::GetBoolAttributeValue("display-only-two-columns", &node, style, false, constants);
    auto header = std::make_unique<PresetBrowserResultListHeader>(name, infos, two);
    if (const std::optional<double> offset = XMLUtils::FindAttributeValue("featured-icon-middle-offset-x", &node, style))
        header->SetFeaturedOffset(static_cast<int>(*offset));
    return header;
}

void PresetBrowserResultListHeader::SetTwoColumnsMode(bool twoColumns)
{
    mTwoColumns = twoColumns;
    std::vector<Widgets::SResultListColumn>& columns = GetColumns();
    if (twoColumns)
        columns = {HeaderColumn({"NAME"}, 0.61f, 0.07f, kCentredLeft), HeaderColumn({"TYPE"}, 0.42f, 0.08f, kCentredRight)};
    else
    {
        // An effect's presets are listed by designer only: its third column offers no bank.
        std::vector<std::string> third = {"DESIGNER", "BANK"};
        if (IsEffectInstrument(GetProductInstrumentId()))
            third.pop_back();
        columns = {HeaderColumn({"NAME"}, 0.36f, 0.067f, kCentredLeft), HeaderColumn({"TYPE"}, 0.30f, 0.021f, kCentredLeft),
                   HeaderColumn(std::move(third), 0.30f, 0.046f, kCentredLeft)};
    }
    LayoutChildren();
}

void PresetBrowserResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    const auto required = [&](const char* suffix, int line) {
        auto* button = dynamic_cast<Widgets::Button*>(FindChild(name + suffix, true, 1));
        if (button == nullptr)
            throw CException(std::string("PRL component is missing : PRL Header") + suffix,
                             "UpdateAfterChildrenLoading", line);
        button->AddListener(this);
        return button;
    };
    mFavorites = required(" Favorites Button", __LINE__);
    mFeatured = required(" Featured Button", __LINE__);
    mRandom = dynamic_cast<Widgets::Button*>(FindChild(name + " Random", true, 1));
    PlaceToggles();
}

void PresetBrowserResultListHeader::resized()
{
    ResultListHeader::resized();
    LayoutChildren();
    PlaceToggles();
}

void PresetBrowserResultListHeader::PlaceToggles()
{
    const std::vector<Widgets::SResultListColumn>& columns = GetColumns();
    if (columns.empty())
        return;
    const Widgets::SResultListColumn& name = columns.front();
    const int margin = static_cast<int>(static_cast<float>(getWidth()) * GetInfos().paddingX);
    if (mFeatured != nullptr)
        mFeatured->setTopLeftPosition(margin + name.width - mFeatured->getWidth() / 2 -
                                          static_cast<int>(GetScale() * static_cast<float>(mFeaturedOffset)),
                                      mFeatured->getY());
    if (mFavorites != nullptr)
        mFavorites->setTopLeftPosition(margin + (name.textX - name.x) / 2 - mFavorites->getWidth() / 2,
                                       mFavorites->getY());
}

void PresetBrowserResultListHeader::ShowNameSort()
{
    ResetSortColumns(-1);
    std::vector<Widgets::SResultListColumn>& columns = GetColumns();
    if (columns.empty())
        return;
    columns.front().ascending = true;
    if (columns.front().sortButton != nullptr)
        columns.front().sortButton->SetText(kAscendingGlyph);
}

void PresetBrowserResultListHeader::ResetSortColumns(int thirdKey)
{
    std::vector<Widgets::SResultListColumn>& columns = GetColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        Widgets::SResultListColumn& column = columns[i];
        if (column.sortButton != nullptr)
            column.sortButton->SetToggleState(false);
        if (i >= 2)
            continue;
        column.selectedOption = 0;
        if (!column.options.empty())
            column.title = column.options.front();
    }
    if (thirdKey >= 0)
    {
        const auto key = static_cast<std::size_t>(thirdKey);
        if (columns.size() > 2 && key < columns[2].options.size())
        {
            columns[2].selectedOption = key;
            columns[2].title = columns[2].options[key];
        }
        NotifyOptionSelected(2, key, false);
    }
    SelectColumn(0);
    repaint();
}

void PresetBrowserResultListHeader::SetResultCount(int selected, int total)
{
    mCountText = std::to_string(total) + " preset" + (total >= 2 ? "s" : "");
    if (selected >= 2)
        mCountText += " ( " + std::to_string(selected) + " selected )";
    SetTitle(mCountText);
    DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultListHeader count", mCountSignal, mCountText);
    DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultListHeader show results", mShowResultsSignal,
                                         "Show results (" + std::to_string(total) + ")");
}

void PresetBrowserResultListHeader::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                            const juce::MouseEvent& e)
{
    if (component == nullptr || (component != mFavorites && component != mFeatured))
        return ResultListHeader::onSmartComponentClicked(component, e);
    const bool on = static_cast<Widgets::Button*>(component)->GetToggleState();
    const bool favorites = component == mFavorites;
    RunUserAction("PresetBrowserResultListHeader toggle", nullptr, [&] {
        for (IToggleListener* listener : std::set<IToggleListener*>(mToggleListeners))
            favorites ? listener->OnFavoritesToggled(on) : listener->OnFeaturedToggled(on);
    });
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
