/*
 * Shows the catalogue of tutorials as a title, category headers and clickable rows, and turns
 * clicks into calls on the tutorial action. InitAfterAllGUILoaded looks up that action and the
 * text box with its buttons. AddCategory fills the rows and LayoutList stacks them from top to
 * bottom. Rows and the text box buttons report to the same click handler, which tells them apart
 * by pointer. Without the action, layout places nothing and clicks do nothing, so the lookup has
 * to come first.
 */
#include "Widgets/Tutorials/TutoListComponent.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonAttributes.h"
#include "Widgets/Tutorials/TutorialAction.h"
#include "TutorialNames.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

using DeclarativeUI::SmartComponent;

TutoListComponent::TutoListComponent(const std::string& name, TutoTextStyles styles, DeclarativeUI::SShared* shared)
    : SmartComponent(name), ISmartComponentListener(name), mStyles(std::move(styles)), mShared(shared)
{
}

TutoListComponent::~TutoListComponent()
{
    // The rows are destroyed with mCategories, after this body, so the list stops listening to
    // them first.
    for (auto& category : mCategories)
        for (auto& item : category.items)
            item->RemoveListener(this);
    // The text box buttons are not owned here; one that was deleted earlier is already null.
    for (SmartComponent* c : {mClose, mNext, mPrev})
        if (c != nullptr)
            c->RemoveListener(this);
}

std::unique_ptr<TutoListComponent> TutoListComponent::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    return std::make_unique<TutoListComponent>(name, ReadTextStyles(node, shared, true), &shared);
}

void TutoListComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext&)
{
    // A list in a panel that opens on demand (hidden at first): the panel closes as a popup does.
    if (auto* panel = dynamic_cast<SmartComponent*>(getParentComponent()); panel != nullptr && !panel->isVisible())
        mPanelCloser.Watch(*getTopLevelComponent(), *panel);
    if (mShared == nullptr)
        return;
    const auto action = mShared->mActions.find("Tutorial");
    mTutorialAction = action == mShared->mActions.end() ? nullptr : dynamic_cast<TutorialAction*>(action->second);
    // A missing action is only logged and leaves an inert list, while a missing text box or button
    // below throws.
    if (mTutorialAction == nullptr)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "Tutorial not found");
        return;
    }
    const auto box = mShared->mComponents.find("tuto_TextBox");
    if (box == mShared->mComponents.end() || box->second == nullptr)
        throw CException("tuto_TextBox in gui-tuto.xml not found .", __FILE__, __LINE__);
    mTextBox = box->second;
    // Throws instead of returning null, so the calls on the results below need no test.
    const auto required = [&](const char* child, const char* message) {
        SmartComponent* c = mTextBox->FindChild(child, true, 1);
        if (c == nullptr)
            throw CException(message, __FILE__, __LINE__);
        return c;
    };
    mSteps = required("tuto_TextBox_Steps", "tuto_TextBox_Steps in gui-tuto.xml not found .");
    mClose = required("tuto_TextBox_Close", "mTuto_TextBox_Close in gui-tuto.xml not found .");
    mClose->AddListener(this);
    mNext = required("tuto_TextBox_Next", "mTuto_TextBox_Next in gui-tuto.xml not found .");
    mNext->AddListener(this);
    mPrev = required("tuto_TextBox_Prev", "mTuto_TextBox_Prev in gui-tuto.xml not found .");
    mPrev->AddListener(this);
    mNextButtonText = mNext->GetText();
}

void TutoListComponent::AddItem(Category& category, const std::string& name)
{
    // The button's name stays the raw tutorial name, which Clicked passes on to start the tour;
    // the display name is just its text.
    auto button = std::make_unique<Button>(name, false);
    Tutorial t;
    t.name = name;
    button->SetText(TutorialAction::GetTutoDisplayName(t));
    button->AddListener(this);
    // The row shows the list's own background, and its text a little faded while hovered (rows
    // never toggle, so the state colours are the body colour).
    const juce::Colour background = GetBackground().GetColour();
    button->SetBackgroundColour(background);
    const juce::Colour text = mStyles[kStyleBody].colour;
    ToggleAttributes look;
    look.mToggleable = false;
    look.mBackgroundActiveColour = background;
    look.mTextHoverColour = text.withAlpha(static_cast<juce::uint8>(0xCC));
    button->SetToggleAttributes(look);
    button->SetStateTextColours(text);
    // Its background is clear: a hit test by alpha would send every click to the list behind it.
    if (const DeclarativeUI::AttributesMap::Attribute* hit = button->GetAttributesMap().Find("alpha-hit-test"))
        hit->setter(*button, DeclarativeUI::AttributeValue(false));
    addAndMakeVisible(*button);
    // Ownership passes to the category here, so the button has to be set up before this line.
    category.items.push_back(std::move(button));
}

// A second call with the same name keeps the header and its place in the list but replaces the
// rows.
void TutoListComponent::AddCategory(const std::string& name, const std::vector<std::string>& names)
{
    auto it = std::find_if(mCategories.begin(), mCategories.end(),
                           [&](const Category& c) { return c.header->getName().toStdString() == name; });
    if (it == mCategories.end())
    {
        // The header is created even when headers are not shown, because its name is what
        // identifies the category.
        mCategories.push_back({std::make_unique<SmartComponent>(name), {}});
        it = std::prev(mCategories.end());
    }
    // The list leaves the old rows before the clear destroys them.
    for (auto& item : it->items)
        item->RemoveListener(this);
    it->items.clear();
    if (mTutorialAction != nullptr && mTutorialAction->HasCategory())
    {
        it->header->SetText(name);
        addAndMakeVisible(*it->header);
    }
    // This category gets at most one row: the tutorial named like the host, else the one for
    // unknown hosts. For host A and names A and B, the row is A. For host C it is the unknown-host
    // entry if the names hold one; otherwise the category is removed with its header.
    if (name != RoutingHelpName)
    {
        for (const auto& n : names)
            AddItem(*it, n);
        return;
    }
    const std::string host = mTutorialAction != nullptr ? mTutorialAction->GetHostName() : std::string();
    // The test for an empty host keeps an empty entry in the names from matching when no host is
    // known.
    if (std::find(names.begin(), names.end(), host) != names.end() && !host.empty())
        AddItem(*it, host);
    else if (std::find(names.begin(), names.end(), UnknownHostName) != names.end())
        AddItem(*it, std::string(UnknownHostName));
    else
        mCategories.erase(it);
}

// The font size is written as the style gives it, without the scale; LayoutList applies the scale
// to heights and offsets.
void TutoListComponent::StyleText(SmartComponent& c, const TutoTextStyle& style, float scale) const
{
    juce::ignoreUnused(scale);
    c.SetFont(style.font, false);
    c.GetTextPart().WriteFontSize(style.fontSize);
    c.SetTextColour(style.colour);
    // Titles, headers and rows start at their style's left offset: their text is set flush left.
    c.GetTextPart().GetAttributesMap().GetAttributeAccessor("text-justify").setter(
        c.GetTextPart(), DeclarativeUI::AttributeValue(static_cast<int>(juce::Justification::left)));
    if (style.uppercase)
        c.GetTextPart().WriteLetterCase(1);
}

void TutoListComponent::LayoutList()
{
    if (mTutorialAction == nullptr)
        return;
    const float s = GetScale();
    const float width = static_cast<float>(getWidth());
    // Text is measured in design units and the result scaled back, so lines break alike at
    // different scales. With a width of 300 at scale 1.5 the text wraps at 200, and a measured
    // height of 20 becomes 30 pixels. A scale of 0 would divide by zero, so the plain width is
    // used and the height comes out as 0.
    const auto height = [&](const std::string& text, const TutoTextStyle& style) {
        const float h = TextHeight(text, style.font.withHeight(style.fontSize), s > 0.0f ? width / s : width);
        return static_cast<int>(h * s);
    };
    const auto& title = mStyles[kStyleMainTitle];
    const auto& header = mStyles[kStyleHeader];
    const auto& body = mStyles[kStyleBody];
    // The title is made anew on each layout, and the assignment destroys the one before.
    mTitle = std::make_unique<SmartComponent>(mTutorialAction->GetCatalogueTitle());
    mTitle->SetText(mTutorialAction->GetCatalogueTitle());
    StyleText(*mTitle, title, s);
    addAndMakeVisible(*mTitle);
    const int titleHeight = height(mTutorialAction->GetCatalogueTitle(), title);
    mTitle->setBounds(static_cast<int>(title.textX * s), 0, getWidth(), titleHeight);
    // In these styles textX is a left offset, while textY is a gap added below the text. At scale
    // 1, a title 30 high with gap 10 starts the list at 40. A header of 20 with gap 5 moves on to
    // 65, and a row of 18 with gap 4 to 87. Twice the header gap then closes the category at 97.
    int y = static_cast<int>(title.textY * s) + titleHeight;
    for (auto& category : mCategories)
    {
        // The same test as in AddCategory, so a header that was never shown takes up no space.
        if (mTutorialAction->HasCategory())
        {
            StyleText(*category.header, header, s);
            const int h = height(category.header->getName().toStdString(), header);
            category.header->setBounds(static_cast<int>(header.textX * s), y, getWidth(), h);
            y += h + static_cast<int>(header.textY * s);
        }
        for (auto& item : category.items)
        {
            StyleText(*item, body, s);
            const int h = height(item->GetText(), body);
            item->setBounds(static_cast<int>(body.textX * s), y, getWidth(), h);
            y += h + static_cast<int>(body.textY * s);
        }
        y += static_cast<int>(header.textY * 2.0f * s);
    }
    // The list grows with its content and is at least 1 pixel high.
    SetHeight(std::max(y, 1));
}

void TutoListComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutList();
}

// The buttons stay owned by the list: the pointers last until AddCategory refills or removes that
// category. An unknown name gives an empty result.
std::vector<Button*> TutoListComponent::GetItems(const std::string& category) const
{
    std::vector<Button*> items;
    for (const auto& c : mCategories)
        if (c.header->getName().toStdString() == category)
            for (const auto& item : c.items)
                items.push_back(item.get());
    return items;
}

std::vector<std::string> TutoListComponent::GetCategories() const
{
    std::vector<std::string> names;
    for (const auto& c : mCategories)
        names.push_back(c.header->getName().toStdString());
    return names;
}

void TutoListComponent::onSmartComponentDeleted(SmartComponent* c)
{
    // Clearing the pointer keeps the destructor and Clicked from using a deleted button.
    for (SmartComponent** p : {&mClose, &mNext, &mPrev})
        if (*p == c)
        {
            *p = nullptr;
            return;
        }
}

void TutoListComponent::Clicked(SmartComponent* c)
{
    // The null test on c is needed because a deleted button leaves a null member: a null c would
    // match mClose and close the tour.
    if (mTutorialAction == nullptr || c == nullptr)
        return;
    for (const auto& category : mCategories)
        for (const auto& item : category.items)
            if (item.get() == c)
            {
                // A copy: the list is rebuilt when the tour starts.
                const std::string name = c->getName().toStdString();
                // The call may rebuild the rows, which leaves category, item and c dangling, so
                // the loops must be left right after it.
                mTutorialAction->ShouldOverrideCurrentPresetAndLoadTuto(name);
                return;
            }
    // Reached when the click was on no row. ShowStep takes 1 for the next step and 0 for the
    // previous one.
    if (c == mClose)
        mTutorialAction->CloseTuto();
    else if (c == mNext)
        mTutorialAction->ShowStep(1);
    else if (c == mPrev)
        mTutorialAction->ShowStep(0);
}

void TutoListComponent::onSmartComponentClicked(SmartComponent* c, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("TutoListComponent::onSmartComponentClicked", [&] { Clicked(c); });
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
