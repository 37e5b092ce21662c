/*
 * Shows the source of a widget and its styles in two code boxes, previews them and writes edits
 * back to their GUI files. Content arrives through ShowComponent, which looks up the element and
 * its styles in the files, or through SetWidget, which takes bare texts that have no file. Both
 * clear the panel, fill mWidgetText and mStyleTexts, then refresh the boxes and the preview.
 * Return copies the edited text into those members and rebuilds the preview, while Save writes the
 * box's text to disk. Init has to run before any of this, as it finds the components the other
 * methods use unchecked.
 */
#include "Authoring/WidgetEditor/WidgetEditorAdvancedPanel.h"

#include "SharedConstants.h"

#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Button.h"
#include "Widgets/CodeBox.h"
#include "xml/XmlTextDocument.h"
#include "xml/XmlTextEdit.h"

#include <set>

namespace Norvane::JuceNorvaneLib::Debug {

using DeclarativeUI::SmartComponent;

namespace {


// The style names an element and its descendants use, in document order: a widget's
// "predefined-style", a style element's own title.
std::vector<std::string> StyleNamesOfElement(const std::string& elementText)
{
    std::vector<std::string> names;
    std::unique_ptr<XmlTextDocument> document;
    try
    {
        // Text that does not parse gives an empty list, so the widget is still shown, just without
        // styles.
        document = ParseXmlText(std::string(elementText), false);
    }
    catch (const std::exception&)
    {
        return names;
    }
    // A lambda cannot name itself, so it receives itself as self to recurse. Each node is recorded
    // before its children: a widget using style "a" with a child using "b" gives "a", "b".
    const auto visit = [&names](const rapidxml::xml_node<>* node, const auto& self) -> void {
        for (; node != nullptr; node = node->next_sibling())
        {
            if (node->type() != rapidxml::node_element)
                continue;
            // The name is compared by pointer and length, which holds whether or not rapidxml has
            // terminated the string in place.
            const bool style = std::string_view(node->name(), node->name_size()) == "predefined-style";
            if (const auto* attribute = node->first_attribute(style ? "title" : "predefined-style"))
                names.emplace_back(attribute->value(), attribute->value_size());
            self(node->first_node(), self);
        }
    };
    visit(document->GetRoot(), visit);
    return names;
}

} // namespace

WidgetEditorAdvancedPanel::~WidgetEditorAdvancedPanel()
{
    // The boxes are found in the built interface, not owned, and their editors keep a raw pointer
    // to this panel. The pointers are still null if Init never got as far as finding them.
    for (Widgets::CodeBox* box : {mComponentEditor, mStyleEditor})
        if (box != nullptr)
            box->GetEditor().removeListener(this);
}

void WidgetEditorAdvancedPanel::Init()
{
    WidgetEditorPanel::Init();
    mPreviewer = &FindComponent("widget-previewer");
    mPreview = std::make_unique<WidgetPreview>(mPresetManager, *mPreviewer, mSettings);
    mComponentEditor = &FindCodeBox("component-editor");
    mStyleEditor = &FindCodeBox("style-editor");
    mComponentFileLabel = &FindComponent("component-editor-filename");
    mStyleFileLabel = &FindComponent("style-editor-filename");
    mStyleCountLabel = &FindComponent("style-editor-button-notifications");
    mPrevious = &FindButton("style-editor-previous");
    mNext = &FindButton("style-editor-next");
    mComponentSave = &FindButton("component-editor-save");
    mStyleSave = &FindButton("style-editor-save");
    mErase = &FindButton("erase-all-button");

    mPreviewer->SetTextColour(juce::Colour(0xFFD3D3D3));
    for (Widgets::CodeBox* box : {mComponentEditor, mStyleEditor})
        box->GetEditor().addListener(this);
    for (Widgets::Button* button : {mPrevious, mNext, mComponentSave, mStyleSave, mErase})
        button->AddListener(this);
    // Clear and ShowEmptyPreview use the boxes, labels, buttons and preview without checks, so
    // they come after all of those are set.
    Clear();
    ShowEmptyPreview();
}

void WidgetEditorAdvancedPanel::ShowEmptyPreview()
{
    mPreview->ShowEmpty(std::string(PreviewNoWidgetText));
}

void WidgetEditorAdvancedPanel::SetLabel(SmartComponent& label, const std::string& text)
{
    label.SetText(text);
    label.repaint();
}

// Empties the boxes, labels and lists and hides the controls that only make sense with content.
// mComponent is not touched: ShowComponent and SetWidget each give it its new value after calling
// this.
void WidgetEditorAdvancedPanel::Clear()
{
    mComponentEditor->SetCodeText("");
    mStyleEditor->SetCodeText("");
    SetLabel(*mComponentFileLabel, "");
    SetLabel(*mStyleFileLabel, "");
    // The list type is spelled out because the elements mix SmartComponent and Button pointers,
    // from which no common type would be deduced.
    for (SmartComponent* shown : std::initializer_list<SmartComponent*>{mStyleCountLabel, mPrevious, mNext,
                                                                        mComponentSave, mStyleSave, mErase})
        shown->setVisible(false);
    mStyleTexts.clear();
    mStyleRecords.clear();
    mWidgetText.clear();
    mCurrentStyle = 0;
}

// Apart from the two arrows it only makes controls visible, so it relies on Clear having hidden
// them first. With three styles from files the count reads "3" and the arrows and the style's save
// button appear; with one style the arrows stay hidden.
void WidgetEditorAdvancedPanel::RefreshEditors()
{
    mComponentEditor->SetCodeText(mWidgetText);
    if (mComponent)
    {
        SetLabel(*mComponentFileLabel, mComponent->mRelativeFile);
        mComponentSave->setVisible(true);
    }
    if (!mStyleTexts.empty())
    {
        mStyleEditor->SetCodeText(mStyleTexts.front());
        SetLabel(*mStyleCountLabel, std::to_string(mStyleTexts.size()));
        mStyleCountLabel->setVisible(true);
        mPrevious->setVisible(mStyleTexts.size() > 1);
        mNext->setVisible(mStyleTexts.size() > 1);
        // Styles given to SetWidget have no records, hence no file name and no save button.
        if (!mStyleRecords.empty())
        {
            SetLabel(*mStyleFileLabel, mStyleRecords.front().mRelativeFile);
            mStyleSave->setVisible(true);
        }
    }
    mErase->setVisible(true);
}

// Follows each style name up through its parents. For a style titled "knob:base" it adds "knob",
// then looks up "base", and stops at a style without a parent, at one that is not found or at a
// repeated name. A record is added with each text, so one index serves both lists.
void WidgetEditorAdvancedPanel::CollectStyles(const std::string& elementText)
{
    // The name is taken by copy because the loop below overwrites it with each parent in turn.
    for (std::string name : StyleNamesOfElement(elementText))
    {
        // A chain that comes back to a style already met would never end.
        std::set<std::string> chain;
        while (!name.empty() && chain.insert(name).second)
        {
            std::optional<GuiElementLocation> style = FindGuiElement(
                mSettings.mResourcesFolder, mSettings.RootGuiFileName(), name, GuiElementKind::PredefinedStyle);
            if (!style)
                break;
            std::string own;
            SplitAtColon(GetRawXmlAttribute(style->mNode.mText, "title", false), own, name);
            // The text is copied before the move below empties the location it comes from.
            mStyleTexts.push_back(style->mNode.mText);
            mStyleRecords.push_back(std::move(*style));
        }
    }
}

void WidgetEditorAdvancedPanel::ShowComponent(SmartComponent& component)
{
    Clear();
    ShowEmptyPreview();
    // The component's name serves as the title to look for. When nothing is found, mWidgetText
    // stays empty and the preview falls back to its empty message.
    mComponent = FindGuiElement(mSettings.mResourcesFolder, mSettings.RootGuiFileName(),
                                component.getName().toStdString(), GuiElementKind::Component);
    if (mComponent)
    {
        mWidgetText = mComponent->mNode.mText;
        CollectStyles(mWidgetText);
    }
    RefreshEditors();
    RebuildPreview();
    mRoot.repaint();
}

void WidgetEditorAdvancedPanel::SetWidget(std::string widgetText, std::vector<std::string> styleTexts)
{
    Clear();
    // Without a location the component's save button stays hidden and Save returns false, so a
    // template cannot be written over the component shown before it.
    mComponent.reset();
    mWidgetText = std::move(widgetText);
    mStyleTexts = std::move(styleTexts);
    RefreshEditors();
    RebuildPreview();
}

void WidgetEditorAdvancedPanel::RebuildPreview()
{
    // Build runs in either case; the empty message appears only when it fails and there is no
    // widget text. A failure with text present leaves the preview as Build left it.
    if (!mPreview->Build(mWidgetText, mStyleTexts, {}) && mWidgetText.empty())
        ShowEmptyPreview();
}

// mCurrentStyle has to be a valid index into mStyleTexts, which the caller checks. The records are
// checked separately because SetWidget leaves that list empty.
void WidgetEditorAdvancedPanel::ShowCurrentStyle()
{
    mStyleEditor->SetCodeText(mStyleTexts[mCurrentStyle]);
    if (mCurrentStyle < mStyleRecords.size())
        SetLabel(*mStyleFileLabel, mStyleRecords[mCurrentStyle].mRelativeFile);
}

// Writes one box's text over the element it came from. Returns false when there is no location for
// the target, or when the write is refused or fails; in the latter case the reason is logged and
// shown in the file label.
bool WidgetEditorAdvancedPanel::Save(SaveTarget target)
{
    const bool style = target == SaveTarget::Style;
    GuiElementLocation* location = style ? (mCurrentStyle < mStyleRecords.size() ? &mStyleRecords[mCurrentStyle] : nullptr)
                                         : (mComponent ? &*mComponent : nullptr);
    SmartComponent& label = style ? *mStyleFileLabel : *mComponentFileLabel;
    if (location == nullptr)
        return false;
    // The text comes from the box itself, so edits not yet confirmed with Return are saved too.
    const std::string text = (style ? mStyleEditor : mComponentEditor)->GetEditor().getText().toStdString();
    // The file was found inside the resources folder; it must still be the file of that name.
    const std::optional<std::string> path = ContainedResourcePath(mSettings.mResourcesFolder, location->mRelativeFile);
    // Starts out as a failure, so when the path check below does not pass, this message is what
    // gets reported.
    GuiNodeSaveResult result{false, "The file is outside the resources folder."};
    if (path && *path == location->mNode.mFile)
        result = ReplaceNodeInFile(location->mNode, text, {});
    if (!result.mSaved)
    {
        NORVANE_LOG("gui", CLog::Error, "Widget editor: " + location->mRelativeFile + " not saved: " + result.mError);
        SetLabel(label, location->mRelativeFile + ": not saved: " + result.mError);
        return false;
    }
    // The file now holds the text where the element was: later saves replace it in turn.
    location->mNode.mText = text;
    // The end is one past the last byte: an element starting at 100 and replaced by 40 bytes now
    // ends at 140, whatever its length was before.
    location->mNode.mEnd = location->mNode.mBegin + text.size();
    SetLabel(label, location->mRelativeFile + ": saved");
    return true;
}

void WidgetEditorAdvancedPanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("WidgetEditorAdvancedPanel", [&] {
        if (component == mErase)
        {
            Clear();
            ShowEmptyPreview();
            mRoot.repaint();
        }
        else if (component == mPrevious || component == mNext)
        {
            // The index stops at both ends instead of wrapping: with three styles, Next at index 2
            // stays there. Adding 1 on the left, rather than subtracting from the size, keeps the
            // test right for an empty list.
            if (component == mPrevious && mCurrentStyle > 0)
                --mCurrentStyle;
            else if (component == mNext && mCurrentStyle + 1 < mStyleTexts.size())
                ++mCurrentStyle;
            if (mCurrentStyle < mStyleTexts.size())
                ShowCurrentStyle();
        }
        else if (component == mComponentSave)
            Save(SaveTarget::Component);
        else if (component == mStyleSave)
            Save(SaveTarget::Style);
    });
}

// Return in either box commits both, which is why the editor passed in is not looked at. Previous
// and Next later show the style texts stored here.
void WidgetEditorAdvancedPanel::textEditorReturnKeyPressed(juce::TextEditor&)
{
    DeclarativeUI::GuiBorder::Run("WidgetEditorAdvancedPanel", [&] {
        // With no styles there is no entry to write to; the widget's own text is still taken and
        // previewed.
        if (mCurrentStyle < mStyleTexts.size())
        {
            mStyleTexts[mCurrentStyle] = mStyleEditor->GetEditor().getText().toStdString();
            mStyleEditor->SetCodeText(mStyleTexts[mCurrentStyle]);
        }
        mWidgetText = mComponentEditor->GetEditor().getText().toStdString();
        mComponentEditor->SetCodeText(mWidgetText);
        mPreview->Build(mWidgetText, mStyleTexts, {});
    });
}

} // namespace Norvane::JuceNorvaneLib::Debug
