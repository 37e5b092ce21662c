#pragma once

#include "Authoring/WidgetEditor/WidgetEditorPanel.h"
#include "Authoring/WidgetEditor/WidgetTemplateCatalog.h"

#include <cstddef>
#include <optional>

namespace Norvane::JuceNorvaneLib::Debug {

class WidgetEditorAdvancedPanel;

// The widget editor's catalogue of ready-made widget templates: an overview with one tile per
// category, a category's templates in pages of eight tiles (four a row), and a click on a
// template that opens it in the advanced panel. The catalogue is read when the panel is first
// shown; only the shown page's previews are built.
//
// Thread: the message thread only.
class WidgetEditorCatalogPanel : public WidgetEditorPanel
{
public:
    static constexpr std::size_t kColumns = 4;
    static constexpr std::size_t kTilesPerPage = 8;
    static constexpr int kSpacing = 20;

    WidgetEditorCatalogPanel(WidgetEditor& owner, DeclarativeUI::SmartComponent& root, IPresetManager* presetManager,
                             WidgetEditorSettings settings, WidgetEditorAdvancedPanel& advanced);
    ~WidgetEditorCatalogPanel() override;

    void Init() override;
    // Showing loads the catalogue the first time (throws CException when the panel's interface
    // has no "catalog-templates"; the next show tries again), then lays out the current page.
    void SetVisible(bool show) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    std::size_t GetCategory() const { return mCategory; }
    std::size_t GetPage() const { return mPage; }
    std::size_t GetPageCount() const { return mPageCount; }
    const WidgetTemplateCatalog* GetCatalog() const { return mCatalog ? &*mCatalog : nullptr; }
    DeclarativeUI::SmartComponent* GetContainer() const { return mContainer; }
    Widgets::Button& GetPreviousButton() const { return *mPrevious; }
    Widgets::Button& GetNextButton() const { return *mNext; }
    Widgets::Button& GetBackButton() const { return *mBack; }

private:
    void LoadCatalog();
    void LayoutPage();
    void Click(DeclarativeUI::SmartComponent* component);
    void DetachTiles();

    std::size_t mCategory = 0;
    std::size_t mPage = 0;
    std::size_t mPageCount = 0;
    std::size_t mTemplateCount = 0;
    std::optional<WidgetTemplateCatalog> mCatalog;
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    Widgets::Button* mPrevious = nullptr;
    Widgets::Button* mNext = nullptr;
    Widgets::Button* mBack = nullptr;
    WidgetEditorAdvancedPanel& mAdvanced;
};

} // namespace Norvane::JuceNorvaneLib::Debug
