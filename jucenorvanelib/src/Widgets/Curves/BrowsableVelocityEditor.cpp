/*
 * Carries a click on the list button through to a curve being loaded, deleted or saved. OpenMenu
 * refreshes the file list, BuildMenu makes one entry per file in list order, and OnMenuResult
 * turns the answer back into a file: result r stands for position r - 1. Menu and dialog answer
 * later through callbacks, so what they need is either captured or looked up again when the answer
 * comes. The loaded curve's index and the curve editor's changed flag together decide which entry
 * is marked.
 */
#include "Widgets/Curves/BrowsableVelocityEditor.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/OkCancelDialog.h"
#include "LookAndFeel/NFont.h"
#include "Resources.h"
#include "Widgets/Button.h"
#include "Widgets/Curves/DeprecatedVelocityCurveEditor.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <optional>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// A JUCE colour brightened by 0.5: a third of the way to white, alpha kept.
juce::Colour BrowsableVelocityBrightened(juce::Colour c)
{
    // Takes two thirds of the distance to 255 off 255: 155 is 100 away, giving 255 - 66.67 =
    // 188.33, cut to 188.
    const auto up = [](juce::uint8 v) {
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) * 0.6666667f);
    };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

// The icon font of the delete glyph; without it the menu still lists and loads curves.
juce::Font BrowsableVelocityIconFont()
{
    try
    {
        return CSingleton<LookAndFeel::NFont>::GetInstance().GetFont("Norvane.ttf");
    }
    catch (const std::exception& e)
    {
        ::LogError("gui", std::string("velocity curve menu: ") + e.what());
        return {};
    }
}

} // namespace

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name, std::filesystem::path curvesFolder)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , mFiles(std::move(curvesFolder))
{
    // The button is looked up when a menu is shown, not here: it is found only in
    // UpdateAfterChildrenLoading.
    mShowMenu = [this](VelocityCurvePopupMenu& menu, std::function<void(int)> done) {
        menu.mMenu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(mListButton.getComponent()),
                                 std::move(done));
    };
    mShowDialog = [](Dialogs::OkCancelDialog& dialog) { dialog.ShowModal(nullptr); };
}

// Defined here because destroying mSaveDialog needs the complete OkCancelDialog type, which the
// header only declares.
BrowsableVelocityEditor::~BrowsableVelocityEditor() = default;

std::unique_ptr<BrowsableVelocityEditor> BrowsableVelocityEditor::Create(const rapidxml::xml_node<>& node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared)
{
    auto editor = std::make_unique<BrowsableVelocityEditor>(
        name, VelocityCurveFiles::BaseFolderBeside(Resources::GetInstance().GetResourcesFolder()));
    const NodeAttributes a(node, shared);
    a.ReadColour("browser-text-color", editor->mBrowserTextColour);
    a.ReadColour("browser-hover-color", editor->mBrowserHoverColour);
    return editor;
}

DeprecatedVelocityCurveEditor* BrowsableVelocityEditor::GetCurveEditor() const
{
    return mCurveEditor.getComponent();
}

void BrowsableVelocityEditor::SetBrowserColours(juce::Colour text, juce::Colour hover)
{
    mBrowserTextColour = text;
    mBrowserHoverColour = hover;
}

// The children are found by names built from this widget's own, so renaming one in the description
// breaks the link. A child of another type fails the cast and counts as absent, which OpenMenu
// reports.
void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    mCurveEditor = dynamic_cast<DeprecatedVelocityCurveEditor*>(FindChild(name + " Editor", false));
    mListButton = dynamic_cast<Button*>(FindChild(name + " List Button", false));
    if (mListButton != nullptr)
        mListButton->AddListener(this);
    RefreshCurveList();
    mCurrentCurveName.clear();
    mCurrentCurveIndex = -1;
    // A widget placed without height keeps entries of the reference height.
    mItemHeightFactor = getHeight() > 0 ? static_cast<float>(kReferenceItemHeight) / static_cast<float>(getHeight())
                                        : 0.0f;
}

void BrowsableVelocityEditor::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // The null test comes first because mListButton is null once the button is gone, and a null
    // component would then match it.
    if (component == nullptr || component != mListButton.getComponent())
        return;
    DeclarativeUI::GuiBorder::Run("BrowsableVelocityEditor::onSmartComponentClicked", [&] { OpenMenu(); });
}

void BrowsableVelocityEditor::RefreshCurveList()
{
    mFiles.Refresh();
}

void BrowsableVelocityEditor::OpenMenu()
{
    if (mCurveEditor == nullptr || mListButton == nullptr)
    {
        // exchange sets the flag and returns its old value, so further clicks stay silent.
        if (!std::exchange(mLackLogged, true))
            ::LogError("gui", "BrowsableVelocityEditor " + getName().toStdString() +
                                  ": needs a first-generation velocity curve editor \"" + getName().toStdString() +
                                  " Editor\" and a button \"" + getName().toStdString() + " List Button\"");
        return;
    }
    RefreshCurveList();
    Show(BuildMenu());
}

// Needs both children, which OpenMenu has checked. The position i goes into the item as its list
// index, so the menu must be built from the list as it was just refreshed.
std::shared_ptr<VelocityCurvePopupMenu> BrowsableVelocityEditor::BuildMenu()
{
    auto menu = std::make_shared<VelocityCurvePopupMenu>();
    const Graphics::TextDrawable& text = mListButton->GetCurrentDrawable().GetTextPart();
    menu->mFont = text.GetFont();
    menu->mTextColour = text.GetColour();
    menu->mHoverColour = mBrowserHoverColour;
    menu->mHighlightTextColour = mBrowserTextColour;
    menu->mItemHeight = mItemHeightFactor > 0.0f
                            ? static_cast<int>(static_cast<float>(getHeight()) * mItemHeightFactor)
                            : kReferenceItemHeight;
    const juce::Font icons = BrowsableVelocityIconFont();
    const auto& entries = mFiles.GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // An index of -1, meaning no curve loaded, equals no position, so nothing is marked then.
        const bool current = !mCurveEditor->HasChangedSinceLoad() && static_cast<int>(i) == mCurrentCurveIndex;
        auto item = std::make_unique<VelocityCurvePopupItem>(entries[i].mName, *menu, i, entries[i].mUser, current);
        item->mIconFont = icons;
        item->mFont = menu->mFont;
        // A hover colour of transparent white counts as unset and leaves the item the one it was
        // constructed with.
        if (menu->mHoverColour != juce::Colour(0x00FFFFFF))
            item->mHoverColour = menu->mHoverColour;
        item->mTextColour = menu->mTextColour;
        item->mHighlightTextColour = menu->mHighlightTextColour;
        if (current)
            item->mBackgroundColour = BrowsableVelocityBrightened(menu->mHoverColour);
        menu->mItems.push_back(std::move(item));
    }
    menu->Rebuild();
    return menu;
}

// The callback owns a share of the menu, which keeps its items alive until the answer arrives, and
// holds this widget weakly, so an answer after its destruction does nothing.
void BrowsableVelocityEditor::Show(const std::shared_ptr<VelocityCurvePopupMenu>& menu)
{
    juce::Component::SafePointer<BrowsableVelocityEditor> self(this);
    mShowMenu(*menu, [self, menu](int result) {
        if (self != nullptr)
            DeclarativeUI::GuiBorder::Run("BrowsableVelocityEditor menu",
                                          [&] { self->OnMenuResult(menu, result); });
    });
}

void BrowsableVelocityEditor::OnMenuResult(const std::shared_ptr<VelocityCurvePopupMenu>& menu, int result)
{
    if (menu->mDeleteRequested)
    {
        // Cleared before the menu is shown again, or the next answer would also be taken for a
        // deletion.
        menu->mDeleteRequested = false;
        VelocityCurvePopupItem* item = menu->ItemOf(result);
        // The list is the one the menu was made from: its index names exactly the file shown.
        if (item != nullptr && item->IsUserCurve() && mFiles.Remove(item->GetListIndex()))
            menu->mItems.erase(menu->mItems.begin() + (result - 1));
        // Runs whether or not a file was removed: when removal fails, the entry is still there in
        // the menu that comes back.
        menu->Rebuild();
        Show(menu);
        return;
    }
    const int saveAs = menu->SaveAsResult();
    // Refreshed before loading because the result is a position in the menu, which deletions have
    // shortened. With B deleted from A, B, C, result 2 is C, now at list index 1. A result of 0
    // matches neither branch below.
    RefreshCurveList();
    if (result >= 1 && result < saveAs)
        LoadProfile(static_cast<std::size_t>(result - 1));
    else if (result == saveAs)
        OpenSaveDialog();
}

// The two kinds of failure differ: a plain false return keeps the current name and index, while a
// caught exception is logged and forgets them, so no entry is marked.
bool BrowsableVelocityEditor::LoadProfile(std::size_t index)
{
    if (mCurveEditor == nullptr || index >= mFiles.GetEntries().size())
        return false;
    const std::string name = mFiles.GetEntries()[index].mName;
    try
    {
        const std::optional<std::vector<VelocityCurveFiles::Point>> points = mFiles.Load(index);
        if (!points)
            return false;
        // Checked before LoadPoints, so a file with too many points does not change the editor's
        // curve.
        if (static_cast<int>(points->size()) > mCurveEditor->GetMaxPoints())
            throw CException("Velocity curve editor - Trying to load too many points",
                             "widgets/ostrelv1/DeprecatedVelocityCurveEditor", __LINE__);
        // A curve keeps its two end points: a file of fewer leaves the editor as it was.
        if (!mCurveEditor->LoadPoints(*points))
            return false;
    }
    catch (const std::exception& e)
    {
        ::LogError("description", mFiles.PathOf(index).string() + " : " + e.what());
        mCurrentCurveName.clear();
        mCurrentCurveIndex = -1;
        return false;
    }
    // Cleared after the points are in place; BuildMenu marks this entry for as long as the flag
    // stays false.
    mCurveEditor->SetChangedSinceLoad(false);
    mCurrentCurveName = name;
    mCurrentCurveIndex = static_cast<int>(index);
    return true;
}

// The key must match the text field added in OpenSaveDialog. The points are read when OK is
// pressed, not when the dialog opens, and the result of Save becomes the dialog's answer.
bool BrowsableVelocityEditor::SaveVelocityCurveFile(Dialogs::NorvaneDialog& dialog)
{
    if (mCurveEditor == nullptr)
        return false;
    return mFiles.Save(dialog.GetAttributeValue("velcurve"), mCurveEditor->GetCurvePoints());
}

// Assigning mSaveDialog destroys the dialog of an earlier call. The callback can hold a plain this
// because the dialog is a member of this widget.
void BrowsableVelocityEditor::OpenSaveDialog()
{
    const std::string message = "Please choose a new name \nfor this velocity curve";
    mSaveDialog = std::make_unique<Dialogs::OkCancelDialog>(
        "Save current velocity curve", juce::String::fromUTF8(message.c_str()),
        [this](Dialogs::NorvaneDialog& dialog) { return SaveVelocityCurveFile(dialog); }, "", "", false,
        [](Dialogs::NorvaneDialog&) { return true; }, "");
    mSaveDialog->mWindowTitle = "Save current velocity curve";
    mSaveDialog->SetDescription(juce::String::fromUTF8(message.c_str()));
    // Suggests the name of the curve loaded last; it is empty before a first load and after a load
    // that threw.
    mSaveDialog->AddTextField("velcurve", "", mCurrentCurveName);
    mShowDialog(*mSaveDialog);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
