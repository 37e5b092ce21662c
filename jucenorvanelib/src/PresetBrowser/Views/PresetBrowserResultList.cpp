#include "PresetBrowser/Views/PresetBrowserResultList.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

Widgets::SResultListColumn Column(float widthRatio)
{
    Widgets::SResultListColumn column;
    column.widthRatio = widthRatio;
    column.marginRatio = 0.01f;
    column.justification = Widgets::SResultListColumn::kCentredLeft;
    return column;
}

} // namespace

PresetBrowserResultList::PresetBrowserResultList(const std::string& name, const Widgets::SResultListInfos& infos,
                                                 IPresetManager* presetManager)
    : ResultList(name, infos, *this), mPresetManager(presetManager)
{
    GetColumns() = {Column(0.44f), Column(0.32f), Column(0.24f)};
    mExtraRows = 0;
    mMultiSelection = false;
    mDeleteKeyEnabled = false;
    mScrollOverflowingText = true;
}

std::unique_ptr<PresetBrowserResultList> PresetBrowserResultList::Create(const rapidxml::xml_node<>& node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared,
                                                                         IPresetManager* presetManager)
{
    const Widgets::SResultListInfos infos =
        Widgets::ReadResultListInfos(node, "[PresetBrowserResultList] " + name, shared);
    return std::make_unique<PresetBrowserResultList>(name, infos, presetManager);
}

int PresetBrowserResultList::GetNbRows() const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    return browser == nullptr ? 0 : static_cast<int>(browser->GetResultRows().size());
}

std::string PresetBrowserResultList::TypeText(const std::string& type, const std::string& subtype)
{
    return subtype.empty() ? type : type + " > " + subtype;
}

std::string PresetBrowserResultList::GetText(int row, int column) const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || row < 0 || row >= GetNbRows())
        return {};
    const PresetDataId& id = browser->GetResultRows()[static_cast<std::size_t>(row)].mId;
    switch (column)
    {
    case kNameColumn:
        return id.mName;
    case kTypeColumn:
        return TypeText(id.mType, id.mSubtype);
    case kDesignerColumn:
        return id.mSoundDesigner;
    default:
        return {};
    }
}

void PresetBrowserResultList::RefreshRows()
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    const int current = browser == nullptr ? -1 : browser->GetCurrentRow();
    ReplaceSelectionQuietly(current >= 0 && current < GetNbRows() ? std::vector<int>{current} : std::vector<int>{});
    ResetHoveredRow();
    LayoutChildren();
    repaint();
    EmitListChanged();
}

void PresetBrowserResultList::NotifyRowClicked(int row, int kind)
{
    ResultList::NotifyRowClicked(row, kind);
    // The first click of a double click already loaded the row.
    if (kind != kClick)
        return;
    RunUserAction("PresetBrowserResultList click", this, [&] {
        if (PresetBrowserController* browser = FindBrowser(mPresetManager))
            browser->SelectPresetAt(row);
    });
}

void PresetBrowserResultList::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    ResultList::InitAfterAllGUILoaded(context);
    InitPopups(context);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
