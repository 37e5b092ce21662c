#pragma once

// One row of the sample browser's lists: a bank, an added folder or a sample file. The row's name is
// its identity (bank name, folder path or file path); it shows the last path element, an optional
// icon glyph and, while the mouse is over it, a remove button that asks its container to remove it.
//
// Thread: the message thread only.

#include "DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

// The look every row of one list shares.
struct ItemStyle
{
    juce::Colour textColour = juce::Colours::white;
    juce::Colour selectedTextColour = juce::Colours::white;
    juce::Colour hoverColour = juce::Colour(0x00FFFFFF);
    juce::Colour borderColour = juce::Colour(0x00FFFFFF);
    juce::Colour selectedBorderColour = juce::Colour(0x00FFFFFF);
    juce::Colour bgColour = juce::Colour(0x00FFFFFF);
    juce::Colour selectedBgColour = juce::Colour(0x00FFFFFF);
    float borderThickness = 0.0f;
    float cornerSize = 0.0f;
    bool showExtension = true;
    bool displayIcon = true;
    float itemHeight = 0.0f;
    float fontSize = 14.0f;
    float scale = 1.0f;
    float itemPaddingX = -1.0f;
    float itemPaddingY = -1.0f;
    std::string sampleIcon = "\xEE\xA8\x96";
    std::string folderIcon = "\xEE\xA7\xB2";
    // The list's text drawable's font and justification (JUCE flags; 36 is centred).
    juce::Font font;
    int justification = 36;
    // The x of the list's own text area: the rows' text starts that far after their icons.
    int textX = 0;
};

// What a row's flags are: the lists pass them when they create their rows.
struct ItemKind
{
    bool mFactory = false;
    bool mShownAsBank = false;
    bool mDefault = false;
    bool mFolder = false;
    bool mExplorer = false;
    // A row of the first-generation lists: its only icon is the maker's logo on a protected row
    // that asks for one (mFactory with mShownAsBank), whatever the style's icons.
    bool mFirstGeneration = false;
};

class NewSampleBrowserItem : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kRemoveGlyph = "\xEE\xA8\x8A";
    static constexpr const char* kFactoryBankGlyph = "\xEE\xA4\x80";
    static constexpr const char* kUserBankGlyph = "\xEE\xAA\x82";
    static constexpr const char* kExplorerFolderGlyph = "\xEE\xA9\x88";
    static constexpr const char* kExplorerOpenGlyph = "\xEE\xA9\x86";

    // Receives a press on a row's remove button.
    class Container
    {
    public:
        virtual void onItemRemoved(NewSampleBrowserItem* item) = 0;

    protected:
        ~Container() = default;
    };
    // Receives a click on the row outside its remove button.
    class ClickListener
    {
    public:
        virtual void OnItemClicked(NewSampleBrowserItem* item) = 0;
        virtual void OnItemDoubleClicked(NewSampleBrowserItem*) {}

    protected:
        ~ClickListener() = default;
    };

    // soundDesignMode: factory rows can be removed too.
    NewSampleBrowserItem(const std::string& name, const ItemKind& kind, const ItemStyle& style, bool soundDesignMode);

    const std::string& GetDisplayText() const { return mText; }
    const std::string& GetLogoText() const { return mLogoText; }
    bool IsFactory() const { return mKind.mFactory; }
    bool IsDefault() const { return mKind.mDefault; }
    bool IsFolder() const { return mKind.mFolder; }
    bool HasRemoveButton() const { return mHasRemoveButton; }
    bool IsRemoveButtonShown() const { return mHasRemoveButton && mHovered; }
    // The remove button's place: a square at the row's right end.
    juce::Rectangle<int> GetRemoveButtonBounds() const;
    // The square of the logo (the explorer's icon, right of its folder sign) and how far the text
    // moves right for the icons.
    juce::Rectangle<int> GetIconBounds() const;
    int GetIconOffset() const;
    // Where the row's text is written: after the icons and the list's text x, before the remove button.
    juce::Rectangle<int> GetTextArea() const;
    // The remove glyph's colour, and its colour while the pointer is over it.
    juce::Colour GetRemoveColour() const { return mRemoveColour; }
    juce::Colour GetRemoveHoverColour() const { return mRemoveHoverColour; }
    std::uint64_t mUserData = 0;

    void SetContainer(Container* container) { mContainer = container; }
    void SetClickListener(ClickListener* listener) { mClickListener = listener; }
    // The normal or selected look, given by the list.
    void SetLook(juce::Colour text, juce::Colour background, juce::Colour border, juce::Colour hover);
    void ApplyStyle(const ItemStyle& style);
    juce::Colour GetTextColour() const { return mTextColour; }
    juce::Colour GetBackgroundColour() const { return mBackground; }
    juce::Colour GetHoverColour() const { return mHover; }
    const juce::Font& GetFont() const { return mFont; }
    int GetJustification() const { return mJustification; }
    // The folder explorer's open mark of a folder row; its sign follows it.
    void SetOpen(bool open);
    bool IsOpen() const { return mOpen; }
    const std::string& GetFolderSign() const { return mFolderSign; }
    // A file that cannot be read as audio: shown dimmed and marked.
    void SetDamaged(const std::string& reason);
    bool IsDamaged() const { return mDamaged; }
    const std::string& GetDamageReason() const { return mDamageReason; }
    void SetBorderColour(juce::Colour colour) { mBorder = colour; repaint(); }
    juce::Colour GetBorderColour() const { return mBorder; }

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    // The logo, or the explorer's icon and folder sign, as glyphs of the icon font when it is there.
    void PaintIcons(juce::Graphics& g, const std::optional<juce::Font>& icons) const;

    ItemKind mKind;
    std::string mText;
    std::string mLogoText;
    bool mHasRemoveButton = false;
    bool mHovered = false;
    bool mOverRemoveButton = false;
    bool mDamaged = false;
    bool mOpen = false;
    std::string mFolderSign;
    std::string mDamageReason;
    juce::Colour mTextColour = juce::Colours::white;
    juce::Colour mBackground = juce::Colour(0x00FFFFFF);
    juce::Colour mBorder = juce::Colour(0x00FFFFFF);
    juce::Colour mHover = juce::Colour(0x00FFFFFF);
    // The folder sign keeps the style's text colour through selection changes.
    juce::Colour mIconColour = juce::Colours::white;
    juce::Colour mRemoveColour = juce::Colours::white;
    juce::Colour mRemoveHoverColour = juce::Colours::white;
    float mBorderThickness = 0.0f;
    float mCornerSize = 0.0f;
    float mFontHeight = 14.0f;
    juce::Font mFont;
    int mJustification = 36;
    int mTextX = 0;
    Container* mContainer = nullptr;
    ClickListener* mClickListener = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
