#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Tutorials/ToursPanelCloser.h"
#include "Widgets/Tutorials/TutoTextStyle.h"

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}
namespace Norvane::JuceNorvaneLib::Widgets {
class Button;
}

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

class TutorialAction;

// The "Explore The Instrument" list ("tuto-list"): a title, then per category an optional header
// and one button per tour; a click starts the tour. It also binds the step text box's Close, Next
// and Prev buttons (shared "tuto_TextBox" with "tuto_TextBox_Close/_Next/_Prev/_Steps") to the
// running tour.
//
// Thread: the message thread only.
class TutoListComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    TutoListComponent(const std::string& name, TutoTextStyles styles, DeclarativeUI::SShared* shared);
    ~TutoListComponent() override;

    static std::unique_ptr<TutoListComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    // Finds the action "Tutorial" and the text box's buttons. Throws CException naming a missing
    // text box button. A hidden panel holding the list closes, once open, on Escape and on a
    // click elsewhere.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void SetTutorialAction(TutorialAction* action) { mTutorialAction = action; }

    // Replaces the items of that category (created on first use); "Routing Help" lists only the
    // tour named after the host, else "Unknown Host", else nothing (the category goes).
    void AddCategory(const std::string& category, const std::vector<std::string>& names);
    void LayoutList();
    void LayoutChildren() override;

    // ---- what the running tour reaches
    DeclarativeUI::SmartComponent* GetNextButton() const { return mNext; }
    DeclarativeUI::SmartComponent* GetPrevButton() const { return mPrev; }
    DeclarativeUI::SmartComponent* GetCloseButton() const { return mClose; }
    DeclarativeUI::SmartComponent* GetStepCounter() const { return mSteps; }
    DeclarativeUI::SmartComponent* GetTextBox() const { return mTextBox; }
    const std::string& GetNextButtonText() const { return mNextButtonText; }

    // The item buttons of a category in order; empty for an unknown one.
    std::vector<Button*> GetItems(const std::string& category) const;
    std::vector<std::string> GetCategories() const;

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* c) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* c, const juce::MouseEvent& e) override;

private:
    struct Category
    {
        std::unique_ptr<DeclarativeUI::SmartComponent> header;
        std::vector<std::unique_ptr<Button>> items;
    };

    void AddItem(Category& category, const std::string& name);
    void StyleText(DeclarativeUI::SmartComponent& c, const TutoTextStyle& style, float scale) const;
    void Clicked(DeclarativeUI::SmartComponent* c);

    TutoTextStyles mStyles;
    DeclarativeUI::SShared* mShared;
    std::vector<Category> mCategories;
    std::unique_ptr<DeclarativeUI::SmartComponent> mTitle;
    DeclarativeUI::SmartComponent* mTextBox = nullptr;
    DeclarativeUI::SmartComponent* mNext = nullptr;
    DeclarativeUI::SmartComponent* mPrev = nullptr;
    DeclarativeUI::SmartComponent* mClose = nullptr;
    DeclarativeUI::SmartComponent* mSteps = nullptr;
    std::string mNextButtonText;
    TutorialAction* mTutorialAction = nullptr;
    ToursPanelCloser mPanelCloser;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
