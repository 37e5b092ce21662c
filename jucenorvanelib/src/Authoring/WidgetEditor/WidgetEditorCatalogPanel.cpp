#include "Authoring/WidgetEditor/WidgetEditorCatalogPanel.h"

#include "Authoring/WidgetEditor/WidgetEditorAdvancedPanel.h"
#include "Authoring/WidgetEditor/WidgetTemplateComponent.h"
#include "CException.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Button.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Debug {

using DeclarativeUI::SmartComponent;

WidgetEditorCatalogPanel::WidgetEditorCatalogPanel(WidgetEditor& owner, SmartComponent& root,
                                                   IPresetManager* presetManager, WidgetEditorSettings settings,
                                                   WidgetEditorAdvancedPanel& advanced)
    : WidgetEditorPanel(owner, root, presetManager, std::move(settings)), mAdvanced(advanced)
{
}

WidgetEditorCatalogPanel::~WidgetEditorCatalogPanel()
{
    DetachTiles();
}

void WidgetEditorCatalogPanel::Init()
{
    WidgetEditorPanel::Init();
    mPrevious = &FindButton("catalog-templates-previous-button");
    mNext = &FindButton("catalog-templates-next-button");
    mBack = &FindButton("catalog-templates-back-button");
    for (Widgets::Button* button : {mPrevious, mNext, mBack})
        button->AddListener(this);
}

void WidgetEditorCatalogPanel::SetVisible(bool show)
{
    WidgetEditorPanel::SetVisible(show);
    if (!show)
        return;
    if (mContainer == nullptr)
        LoadCatalog();
    else
        LayoutPage();
}

// The tiles belong to their entries; the container only shows them.
void WidgetEditorCatalogPanel::DetachTiles()
{
    if (mContainer == nullptr || !mCatalog)
        return;
    for (WidgetTemplateEntry& entry : mCatalog->GetEntries())
        if (entry.mTile != nullptr)
            mContainer->removeChildComponent(entry.mTile.get());
}

void WidgetEditorCatalogPanel::LoadCatalog()
{
    DetachTiles();
    mCatalog = WidgetTemplateCatalog::Load(mSettings.TemplatesFolder());
    mContainer = mRoot.FindChild("catalog-templates", true, 1);
    if (mContainer == nullptr)
        throw CException("Component \"catalog-templates\" not found.", "WidgetEditorCatalogPanel", __LINE__);
    for (WidgetTemplateEntry& entry : mCatalog->GetEntries())
    {
        entry.mTile = std::make_unique<WidgetTemplateComponent>(entry, mPresetManager, mSettings);
        entry.mTile->AddListener(this);
    }
    mCategory = 0;
    mPage = 0;
    LayoutPage();
}

void WidgetEditorCatalogPanel::LayoutPage()
{
    mTemplateCount = mCatalog->CountOf(mCategory);
    mPageCount = (mTemplateCount + kTilesPerPage - 1) / kTilesPerPage;
    const int columns = static_cast<int>(std::min(mTemplateCount, kColumns));
    const int side = columns == 0 ? 0 : mContainer->getWidth() / columns - kSpacing;
    const std::size_t start = mCatalog->FirstIndexOf(mCategory) + kTilesPerPage * mPage;
    const std::size_t end = mPage + 1 == mPageCount ? mCatalog->FirstIndexOf(mCategory) + mTemplateCount
                                                    : start + kTilesPerPage;
    auto& entries = mCatalog->GetEntries();
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        WidgetTemplateComponent* tile = entries[index].mTile.get();
        if (tile == nullptr)
            continue;
        tile->setVisible(false);
        mContainer->removeChildComponent(tile);
        if (index < start || index >= end)
            continue;
        // Rows of four from the top left, each tile in the middle of its cell.
        const int slot = static_cast<int>(index - start);
        const int cell = side + kSpacing;
        tile->setBounds((slot % columns) * cell + kSpacing / 2, (slot / columns) * cell + kSpacing / 2, side, side);
        tile->ShowEntry();
        tile->setVisible(true);
        mContainer->addChildComponent(tile, -1);
    }
    mPrevious->setVisible(mPage != 0);
    mNext->setVisible(mPage + 1 < mPageCount);
    mBack->setVisible(mCategory != 0);
    mContainer->UpdateAfterChildrenLoading();
    mContainer->repaint();
}

void WidgetEditorCatalogPanel::Click(SmartComponent* component)
{
    if (component == mPrevious)
    {
        if (mPage > 0)
            --mPage;
    }
    else if (component == mNext)
    {
        if (mPage + 1 < mPageCount)
            ++mPage;
    }
    else if (component == mBack)
    {
        mCategory = 0;
        mPage = 0;
    }
    else if (auto* tile = dynamic_cast<WidgetTemplateComponent*>(component))
    {
        const WidgetTemplateEntry& entry = tile->GetEntry();
        if (entry.mCategory == 0)
        {
            mCategory = entry.mTargetCategory;
            mPage = 0;
        }
        else
        {
            mAdvanced.SetVisible(true);
            SetVisible(false);
            mAdvanced.SetWidget(entry.mXml, entry.mStyles);
            return;
        }
    }
    LayoutPage();
}

void WidgetEditorCatalogPanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("WidgetEditorCatalogPanel", [&] {
        if (mCatalog && mContainer != nullptr)
            Click(component);
    });
}

} // namespace Norvane::JuceNorvaneLib::Debug
