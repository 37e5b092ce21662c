/*
 * Draws one row of a browser column and turns pointer events on it into calls to the browser. A
 * row declared in the XML acts as the template: Create reads its look, UpdateAfterChildrenLoading
 * turns its declared icons into pictures, and Clone copies the result for an entry. SetEntry then
 * ties the clone to a column and a row number; until that is done, clicks on it do nothing.
 * SetItemState sets the state from which paint picks colours and pictures. The row keeps no tree
 * node, so the browser finds the node from the column and row number at the time of the action.
 */
#include "PresetBrowser/Views/MultiColumn/MCBBrowserItem.h"

#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"
#include "PresetBrowser/Views/MultiColumn/MCBTemplateIcon.h"
#include "PresetBrowser/Views/MultiColumn/MCBDescriptionFiles.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Preset/PresetContent.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "DeclarativeUI/AttributesMap.h"

#include <CLog.h>

#include <filesystem>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

// Transparent white marks a colour that was not declared. One declared colour out of the three is
// enough, and SetItemState uses the answer to decide whether the pre-selected state is shown at
// all.
bool MCBItemLook::HasPreSelectedColours() const
{
    const juce::Colour unset(0x00FFFFFF);
    return mTextPreSelected != unset || mBackgroundPreSelected != unset || mBorderPreSelected != unset;
}

MCBBrowserItem::MCBBrowserItem(const std::string& name, std::string entryText, MCBItemLook look,
                               std::shared_ptr<const MCBItemPictures> pictures)
    : Button(name, true)
    , ISmartComponentListener(name)
    , mEntryText(std::move(entryText))
    , mPictures(std::move(pictures))
    , mLook(std::move(look))
{
    // The keys belong to the column, so a click on a row must not pull the focus away from it.
    setWantsKeyboardFocus(false);
}

MCBBrowserItem::~MCBBrowserItem()
{
    // The icon outlives this body as a member, so the row stops listening before its own parts are
    // destroyed.
    if (mDeleteIcon != nullptr)
        mDeleteIcon->RemoveListener(this);
}

namespace {

// The declared child "<item><suffix>", drawn once as declared and hidden: the rows show that
// picture in its place. Null when the item declares none.
std::shared_ptr<const MCBTemplateIconLook> TakeTemplateIcon(DeclarativeUI::SmartComponent& item, const char* suffix)
{
    DeclarativeUI::SmartComponent* declared = item.FindChild(item.getName().toStdString() + suffix, false, 1);
    // A child without an area has nothing to draw, so it counts as not declared.
    if (declared == nullptr || declared->getWidth() <= 0 || declared->getHeight() <= 0)
        return nullptr;
    auto look = std::make_shared<MCBTemplateIconLook>();
    look->mBounds = declared->getBounds();
    // The picture and the bounds are all that the clones get from the child. They are taken at
    // scale 1, at the size the child has now.
    look->mPicture = declared->createComponentSnapshot(declared->getLocalBounds(), true, 1.0f);
    declared->setVisible(false);
    return look;
}

} // namespace

void MCBBrowserItem::UpdateAfterChildrenLoading()
{
    // Clones have no declared children to look for; they receive the captured looks from Clone. A
    // null result leaves a look captured earlier in place.
    if (mIsDeclaredTemplate)
    {
        if (auto look = TakeTemplateIcon(*this, kDeleteIconSuffix))
            mDeleteIconLook = std::move(look);
        if (auto look = TakeTemplateIcon(*this, kSubMenuIconSuffix))
            mSubMenuIconLook = std::move(look);
    }
    Button::UpdateAfterChildrenLoading();
}

const DeclarativeUI::AttributesMap& MCBBrowserItem::GetAttributesMap() const
{
    using Map = DeclarativeUI::AttributesMap;
    // Built once, on the first call, and shared by all rows. The row that happens to build it is
    // used only during the building, since the stored accessors receive the item they work on as
    // an argument.
    static const Map map = [this] {
        Map built("button", Button::GetAttributesMap());
        const auto colour = [&built](const char* name, juce::Colour MCBItemLook::*member) {
            // The member pointer is captured by value because the accessors live on in the map
            // after this helper is gone.
            built.Def<MCBBrowserItem>(
                name, [member](const MCBBrowserItem& item) { return item.mLook.*member; },
                [member](MCBBrowserItem& item, juce::Colour value) {
                    item.mLook.*member = value;
                    item.repaint();
                },
                Widgets::kUnsetColour);
        };
        colour("text-color-pre-selected", &MCBItemLook::mTextPreSelected);
        colour("bg-color-pre-selected", &MCBItemLook::mBackgroundPreSelected);
        colour("border-color-pre-selected", &MCBItemLook::mBorderPreSelected);
        return built;
    }();
    return map;
}

void MCBBrowserItem::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    // A press dragged off and back is no click on the control.
    if (component != mDeleteIcon.get() || e.mouseWasDraggedSinceMouseDown() || mColumn == nullptr ||
        mColumn->GetBrowser() == nullptr)
        return;
    // The browser, column and row number are copied out, so the action does not depend on this
    // row, which a deletion may remove from its column.
    IMCBBrowser* browser = mColumn->GetBrowser();
    const std::size_t column = mColumn->GetListIndex();
    const std::int64_t row = mRowIndex;
    Views::RunUserAction("MCBBrowserItem delete", nullptr,
                         [browser, column, row] { browser->DeleteItemWithConfirmation(browser->GetNodeAt(column, row)); });
}

void MCBBrowserItem::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // On its own delete control the row keeps its hovered look.
    if (component != mDeleteIcon.get())
        return;
    // Moving onto the child control makes the pointer leave the row, so the hover is set again
    // here.
    mHovered = true;
    repaint();
}

void MCBBrowserItem::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    // The event is in the icon's coordinates; mouseExit compares the position with the icon's
    // bounds inside the row, so it has to be converted first.
    if (component == mDeleteIcon.get())
        mouseExit(e.getEventRelativeTo(this));
}

std::unique_ptr<MCBBrowserItem> MCBBrowserItem::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes a(node, shared);
    MCBItemLook look;
    a.ReadColour("text-color", look.mText);
    a.ReadColour("bg-color", look.mBackground);
    a.ReadColour("text-color-on", look.mTextOn);
    a.ReadColour("bg-color-on", look.mBackgroundOn);
    a.ReadColour("text-color-pre-selected", look.mTextPreSelected);
    a.ReadColour("bg-color-pre-selected", look.mBackgroundPreSelected);
    a.ReadColour("border-color-pre-selected", look.mBorderPreSelected);
    a.ReadColour("factory-color", look.mFactoryMark);
    look.mFontHeight = static_cast<float>(a.Number("font-size", 14.0));
    look.mListNames = SplitFields(a.Text("list-names"));
    // A missing list is only logged; the item is still created.
    if (look.mListNames.empty())
        NORVANE_LOG("GUI", CLog::Debug, "Mandatory attribute list-names not found or is empty for component : ", name);
    // The button's own names for the selected look win over the row's older ones.
    const Widgets::ToggleAttributes toggle = Widgets::GetToggleAttribute(node, shared);
    // Only names that were really given override, so an unset toggle colour leaves the value read
    // from text-color-on or bg-color-on.
    if (!Widgets::IsUnset(toggle.mTextColourActive))
        look.mTextOn = toggle.mTextColourActive;
    if (!Widgets::IsUnset(toggle.mBackgroundActiveColour))
        look.mBackgroundOn = toggle.mBackgroundActiveColour;
    auto item = std::make_unique<MCBBrowserItem>(name, kDeclaredTemplate, std::move(look),
                                                 std::make_shared<MCBItemPictures>(MCBItemPictures::Read(a, name)));
    // The records are kept as read because CopyItemSettings applies them again to every clone.
    item->mToggleRecord = toggle;
    item->SetToggleAttributes(toggle);
    if (Widgets::ReadButtonFlag(node, shared, "is-icon"))
    {
        item->mIconRecord = Widgets::GetIconAttribute(node, shared);
        item->SetIconAttributes(*item->mIconRecord);
    }
    if (Widgets::ReadButtonFlag(node, shared, "switch"))
    {
        Widgets::SwitchAttributes knob;
        Widgets::ReadSwitchAttributes(node, shared, knob);
        item->SetSwitchAttributes(knob);
    }
    return item;
}

// The clone shares the pictures and captured icon looks with the template and copies the rest. It
// belongs to no column yet, so SetEntry must follow before it can react to clicks.
std::unique_ptr<MCBBrowserItem> MCBBrowserItem::Clone(const std::string& entryText) const
{
    auto clone = std::make_unique<MCBBrowserItem>(getName().toStdString(), entryText, mLook, mPictures);
    // Must be off before the children are handled, or the clone would search for declared icons it
    // does not have.
    clone->mIsDeclaredTemplate = false;
    clone->mDeleteIconLook = mDeleteIconLook;
    clone->mSubMenuIconLook = mSubMenuIconLook;
    clone->setSize(getWidth(), getHeight());
    clone->CopyItemSettings(*this);
    return clone;
}

void MCBBrowserItem::CopyItemSettings(const MCBBrowserItem& from)
{
    // The drawable's colours and font first: the button takes its inactive colours from them.
    GetBackground().WriteColour(from.GetBackground().GetColour());
    GetTextPart().WriteColour(from.GetTextPart().GetColour());
    SetFont(from.GetTextPart().GetFont(), true);
    mToggleRecord = from.mToggleRecord;
    SetToggleAttributes(mToggleRecord);
    mIconRecord = from.mIconRecord;
    if (mIconRecord.has_value())
        SetIconAttributes(*mIconRecord);
    SetSwitchAttributes(from.GetSwitch());
    SetText(GetShownText());
    // Calls the button's version directly, so the icon capture in this class's override is
    // skipped.
    Button::UpdateAfterChildrenLoading();
}

juce::Rectangle<int> MCBBrowserItem::LabelArea() const
{
    // With an icon text the button's own layout decides where the label goes. Otherwise the label
    // has the whole row less 6 pixels on each side, so a row 100 wide leaves 88.
    if (HasIcon() && !GetIconText().empty())
        return GetTextPart().GetDrawingRectangle().toNearestInt();
    return getLocalBounds().reduced(6, 0);
}

void MCBBrowserItem::LayoutInGrid(juce::Rectangle<int> templateBounds, int row, int columns, juce::Point<int> gap)
{
    const int c = std::max(columns, 1);
    const int col = row % c;
    const int line = row / c;
    const int x = templateBounds.getX() + (c < 2 ? 0 : col * (templateBounds.getWidth() + gap.x));
    setBounds(x, line * (templateBounds.getHeight() + gap.y), templateBounds.getWidth(), templateBounds.getHeight());
}

void MCBBrowserItem::SetEntry(MCBBrowserListContainer* column, std::int64_t row, bool isLeaf, bool isRemovable,
                              bool isFactory)
{
    mColumn = column;
    mRowIndex = row;
    mIsLeaf = isLeaf;
    mIsRemovable = isRemovable;
    mIsFactory = isFactory;
    // The name changes before the icons are made, because they build their names from it.
    setName(getName() + "_" + juce::String(row));
    // Needs mIsFactory to be set already, since the choice of the icon file depends on it.
    LoadPictures();
    // The old icon goes first, so an entry that cannot be removed does not keep the delete control
    // of the entry before it.
    if (mDeleteIcon != nullptr)
    {
        mDeleteIcon->RemoveListener(this);
        removeChildComponent(mDeleteIcon.get());
        mDeleteIcon.reset();
    }
    if (isRemovable && mDeleteIconLook != nullptr)
    {
        mDeleteIcon = std::make_unique<MCBTemplateIcon>(getName().toStdString() + kDeleteIconSuffix, mDeleteIconLook);
        mDeleteIcon->AddListener(this);
        // Added without being shown; mouseEnter makes it visible.
        addChildComponent(*mDeleteIcon);
    }
    if (mSubMenuIcon != nullptr)
    {
        removeChildComponent(mSubMenuIcon.get());
        mSubMenuIcon.reset();
    }
    if (!isLeaf && mSubMenuIconLook != nullptr)
    {
        mSubMenuIcon = std::make_unique<MCBTemplateIcon>(getName().toStdString() + kSubMenuIconSuffix, mSubMenuIconLook);
        // The mark is only a picture, so clicks on it go through to the row.
        mSubMenuIcon->setInterceptsMouseClicks(false, false);
        addChildComponent(*mSubMenuIcon);
        ShowSubMenuIcon();
    }
}

void MCBBrowserItem::LoadPictures()
{
    const std::string key = MCBItemKey(mEntryText);
    auto& images = LookAndFeel::NorvaneImageManager::GetInstance();
    // A name that does not resolve to a file leaves its look unset.
    mStateImages = mPictures->StateImagesFor(key, [&images](const std::string& name) {
        const std::string path = images.ResolveImagePath(name);
        // With an error code the test gives false for a bad path and does not throw.
        std::error_code error;
        return std::filesystem::is_regular_file(path, error) ? images.LoadImage(name) : juce::Image();
    });
    mIconFile = mPictures->IconFileFor(key, mIsFactory);
}

void MCBBrowserItem::SetItemText(const std::string& text)
{
    mShownText = MCBItemStem(text);
    // The button's label too: its icon layout leaves room for a text only when there is one.
    SetText(*mShownText);
    UpdateIconLayout();
    repaint();
}

bool MCBBrowserItem::IsSelected() const
{
    return mState == BrowserItemState::Selected || mState == BrowserItemState::SelectedAndPreSelected;
}

bool MCBBrowserItem::ShowsSelectedIcon() const
{
    // True only if the template declares an icon for selected rows; PaintIcons then uses it in
    // place of the entry's own icon.
    return IsSelected() && mPictures->mSelectedIcon.has_value();
}

const juce::Image* MCBBrowserItem::StateImage() const
{
    // A hovered row that is not selected shows its pre-selected picture.
    const juce::Image* image = IsSelected() ? (mHovered ? &mStateImages.mHoverOn : &mStateImages.mOn)
                               : mHovered   ? &mStateImages.mPreSelected
                               : mState == BrowserItemState::PreSelected ? &mStateImages.mPreSelected
                                                                          : &mStateImages.mOff;
    // Steps in when the hovered row has no pre-selected picture. If that one is missing too, the
    // result is null and paint leaves just the background colour.
    if (!image->isValid() && mHovered && !IsSelected())
        image = &mStateImages.mHoverOff;
    return image->isValid() ? image : nullptr;
}

void MCBBrowserItem::PaintIcons(juce::Graphics& g) const
{
    auto& images = LookAndFeel::NorvaneImageManager::GetInstance();
    if (ShowsSelectedIcon())
    {
        const MCBIconLook& look = *mPictures->mSelectedIcon;
        // A selected icon declared without a file shows no icon at all, and the entry's own icon
        // does not come back for it.
        if (look.mFile.empty())
            return;
        if (juce::File(look.mFile).hasFileExtension("svg"))
        {
            if (juce::Drawable* drawable = images.GetDrawable(look.mFile))
                drawable->drawWithin(g, look.mBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
        else if (const juce::Image image = images.LoadImage(look.mFile); image.isValid())
            g.drawImage(image, look.mBounds.toFloat(), juce::RectanglePlacement::centred);
        return;
    }
    if (mIconFile.empty() || !mPictures->mItemIcon)
        return;
    juce::Drawable* drawable = images.GetDrawable(mIconFile);
    if (drawable == nullptr)
        return;
    // The icon takes the colour of the row's state, as its declared child gives them.
    const MCBIconLook& look = *mPictures->mItemIcon;
    const juce::Colour colour = IsSelected()                              ? look.mNormal
                                : mState == BrowserItemState::PreSelected ? look.mDisabled
                                                                          : look.mHover;
    // The tint is applied to a copy, because the image manager hands out its own drawable.
    // Recolouring that one would leave no black to replace at the next paint or in the next row.
    std::unique_ptr<juce::Drawable> tinted = drawable->createCopy();
    tinted->replaceColour(juce::Colours::black, colour);
    tinted->drawWithin(g, look.mBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void MCBBrowserItem::mouseEnter(const juce::MouseEvent& e)
{
    mHovered = true;
    Views::RunUserAction("MCBBrowserItem hover", nullptr, [this] {
        // The delete control appears only under the pointer, and where it is tied to sound design
        // only while that mode is enabled. The mode is asked for at each entry, so a change shows
        // the next time the pointer comes in.
        if (mDeleteIcon != nullptr && (!mDeleteIconNeedsSoundDesign || DetectSoundDesignModes().mEnabled))
            mDeleteIcon->setVisible(true);
    });
    // The row covers its column: the column learns of the pointer from it (its browser takes the keys).
    if (mColumn != nullptr)
        mColumn->mouseEnter(e.getEventRelativeTo(mColumn));
    Button::mouseEnter(e);
    repaint();
}

void MCBBrowserItem::mouseExit(const juce::MouseEvent& e)
{
    // Moving onto the row's own delete control leaves the row as it is.
    if (mDeleteIcon != nullptr && mDeleteIcon->isVisible() && mDeleteIcon->getBounds().contains(e.getPosition()))
        return;
    // Hidden only after the test above, which needs the control still visible to know that the
    // pointer moved onto it.
    if (mDeleteIcon != nullptr)
        mDeleteIcon->setVisible(false);
    mHovered = false;
    Button::mouseExit(e);
    repaint();
}

void MCBBrowserItem::SetItemState(BrowserItemState state)
{
    // A template without pre-selected colours shows a pre-selected entry as a normal one.
    if (state == BrowserItemState::PreSelected && !mLook.HasPreSelectedColours())
        state = BrowserItemState::Normal;
    if (state == mState)
        return;
    mState = state;
    // The button has only on and off, so a pre-selected row also counts as on for it; paint tells
    // the two apart by mState.
    if (state == BrowserItemState::PreSelected)
        SetToggleState(true);
    else
        SetSelected(state != BrowserItemState::Normal);
    ShowSubMenuIcon();
    repaint();
}

void MCBBrowserItem::SetSelected(bool on)
{
    SetToggleState(on);
    mSelected = on;
}

void MCBBrowserItem::ShowSubMenuIcon()
{
    // A folder's mark shows where the keyboard is: on the pre-selected entry, selected or not.
    if (mSubMenuIcon != nullptr)
        mSubMenuIcon->setVisible(mState == BrowserItemState::PreSelected ||
                                 mState == BrowserItemState::SelectedAndPreSelected);
}

void MCBBrowserItem::SetActiveBackground(juce::Colour colour)
{
    mLook.mBackgroundOn = colour;
    repaint();
}

void MCBBrowserItem::SetIconTexts(std::string icon, std::string activeIcon)
{
    mIconText = std::move(icon);
    mActiveIconText = std::move(activeIcon);
}

void MCBBrowserItem::paint(juce::Graphics& g)
{
    // The layers go from back to front: background, state picture, icons, border, edge strip,
    // label and at last the button's own icon and switch. Moving one changes what it covers.
    const bool selected = IsSelected();
    const bool preSelected = mState == BrowserItemState::PreSelected;
    juce::Colour background = selected ? mLook.mBackgroundOn : mLook.mBackground;
    juce::Colour text = selected ? mLook.mTextOn : mLook.mText;
    const juce::Colour unset(0x00FFFFFF);
    if (preSelected)
    {
        // Each pre-selected colour falls back by itself to the normal one, so a template may
        // declare only some of them.
        if (mLook.mBackgroundPreSelected != unset)
            background = mLook.mBackgroundPreSelected;
        if (mLook.mTextPreSelected != unset)
            text = mLook.mTextPreSelected;
    }
    g.fillAll(background);
    if (const juce::Image* image = StateImage())
        g.drawImage(*image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    PaintIcons(g);
    if ((preSelected || mState == BrowserItemState::SelectedAndPreSelected) && mLook.mBorderPreSelected != unset)
    {
        g.setColour(mLook.mBorderPreSelected);
        g.drawRect(getLocalBounds(), 1);
    }
    if (!mIsFactory && mLook.mFactoryMark != unset)
    {
        g.setColour(mLook.mFactoryMark);
        g.fillRect(0, 0, 3, getHeight());
    }
    g.setColour(text);
    g.setFont(juce::Font(mLook.mFontHeight));
    auto area = LabelArea();
    // The text starts after an icon at the row's left.
    if (mPictures->mItemIcon && (!mIconFile.empty() || ShowsSelectedIcon()) &&
        mPictures->mItemIcon->mBounds.getCentreX() < getWidth() / 2)
        area.setLeft(std::max(area.getX(), mPictures->mItemIcon->mBounds.getRight() + 4));
    // Without a declared mark, folders show a drawn arrow.
    if (!mIsLeaf && mSubMenuIconLook == nullptr)
    {
        // Folders show an arrow: their content opens in the next column.
        juce::Path arrow;
        // With the area ending at x 194, cx is 189 and the arrow spans 186 to 191. The 12 pixels
        // taken off afterwards keep the label clear of it.
        const float cx = static_cast<float>(area.getRight() - 5);
        const float cy = static_cast<float>(getHeight()) * 0.5f;
        arrow.addTriangle(cx - 3.0f, cy - 4.0f, cx - 3.0f, cy + 4.0f, cx + 2.0f, cy);
        g.fillPath(arrow);
        area.removeFromRight(12);
    }
    // A selected row without an active icon text keeps its normal one.
    const std::string& icon = selected && !mActiveIconText.empty() ? mActiveIconText : mIconText;
    const std::string& label = GetShownText();
    const std::string shown = icon.empty() ? label : icon + " " + label;
    // The names are UTF-8 bytes, so they are converted explicitly; otherwise letters outside ASCII
    // would come out wrong.
    g.drawFittedText(juce::String::fromUTF8(shown.c_str()), area, juce::Justification::centredLeft, 1);
    PaintIcon(g);
    PaintSwitch(g);
}

void MCBBrowserItem::mouseDown(const juce::MouseEvent& e)
{
    // The second press of a double click must not toggle the entry again.
    mPressIgnored = e.getNumberOfClicks() > 1;
    if (!mPressIgnored)
        Button::mouseDown(e);
}

void MCBBrowserItem::mouseUp(const juce::MouseEvent& e)
{
    // Not the button's release: a click turns a row on, never off.
    SmartComponent::mouseUp(e);
    // A popup-menu click chooses nothing, and a row outside a column has no browser to tell.
    if (mPressIgnored || e.getNumberOfClicks() > 1 || mColumn == nullptr || mColumn->GetBrowser() == nullptr ||
        e.mods.isPopupMenu())
        return;
    // The button is turned on before the browser is told, so a second click on a selected row
    // leaves it on.
    SetToggleState(true);
    IMCBBrowser* browser = mColumn->GetBrowser();
    // The column index and row number are read before OnItemClicked starts, so the columns may
    // change during the call.
    Views::RunUserAction("MCBBrowserItem click", nullptr, [&] { browser->OnItemClicked(mColumn->GetListIndex(), mRowIndex); });
}

void MCBBrowserItem::mouseDoubleClick(const juce::MouseEvent& /*e*/)
{
    if (mColumn == nullptr || mColumn->GetBrowser() == nullptr)
        return;
    // The first click of the pair has already gone through mouseUp, so the browser's mark is on
    // this row, and the double click acts on that mark without passing a row. The action holds the
    // browser and not the row.
    IMCBBrowser* browser = mColumn->GetBrowser();
    Views::RunUserAction("MCBBrowserItem double click", nullptr, [browser] { browser->OnItemDoubleClicked(); });
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
