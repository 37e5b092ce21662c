#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class BasicShared;
}

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The look and feel of the widget library: draws the toolkit's controls (popup menus, combo boxes,
// buttons, tick boxes, scrollbars, text editors, bubbles, window title bars) the way the product
// looks, and carries the tunable part of that look: named constants and strings, the tick-box
// switch and toolkit colours, read from "lookandfeel" elements of a description. Widgets also get
// the product's fonts and glow strokes here.
//
// Thread: the message thread only, like every toolkit look and feel.
class BaseLookAndFeel : public juce::LookAndFeel_V3
{
public:
    // Told of every colour a description sets, by name.
    using ColourHandler = std::function<void(const std::string& name, juce::Colour colour)>;

    explicit BaseLookAndFeel(std::string name);
    // The defaults, then the other look and feel's colours of LookAndFeelColourIdList; from another
    // BaseLookAndFeel also its tick-box switch, constants, strings and popup-menu font.
    BaseLookAndFeel(std::string name, juce::LookAndFeel& other);
    ~BaseLookAndFeel() override;

    // Reads the children of one "lookandfeel" element in document order (a null node reads
    // nothing). Always true; errors are Norvane::CException, and what was read before stays.
    // Included files that include one another are refused, naming the file met again.
    virtual bool InitFromXML(const rapidxml::xml_node<>* node, const DeclarativeUI::BasicShared& context,
                             const ColourHandler& colourHandler);
    // The same, with colours limited to LookAndFeelColourTable and written to the toolkit ids.
    virtual bool InitFromXML(const rapidxml::xml_node<>* node, const DeclarativeUI::BasicShared& context);

    // The product's fonts; a font that cannot be had is logged and replaced by a plain one.
    virtual juce::Font GetFontAwesomeFont();
    virtual juce::Font GetDefaultPopupMenuFont();
    virtual juce::Font GetNorvaneFont();
    virtual void SetPopupMenuFont(const juce::Font& font);

    // A glow of glowThickness, then the path itself; the colour or gradient stays set in g.
    virtual void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                    float strokeThickness, float glowThickness);
    virtual void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, const juce::ColourGradient& gradient,
                                    float strokeThickness, float glowThickness);
    virtual void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                    const juce::PathStrokeType& strokeType, float glowThickness);
    virtual void FillPathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                  float glowThickness);
    // Four translucent strokes, widest and faintest first.
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness);
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& path, juce::ColourGradient gradient, float thickness);

    // The product's default toolkit colours.
    virtual void ApplyDefaultColours();

    // The popup-menu font becomes the default one with its height times scale.
    void ScalePopupMenuFont(float scale);
    // The fonts follow the interface's scale, taken within [0.1, 10000].
    void SetScale(float scale);

    // A constant or string the constructor created; std::out_of_range for any other name.
    float GetConstant(std::string_view name) const;
    const std::string& GetString(std::string_view name) const;
    bool UsesJuceToggleButton() const { return mUseJuceToggleButton; }
    const std::string& GetName() const { return mName; }

    // Scrollbars
    void drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& scrollbar, int width, int height, int buttonDirection,
                             bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar& scrollbar) override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize(juce::ScrollBar& scrollbar) override;

    // Buttons
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool isHighlighted, bool isDown) override;

    // Alert windows
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& layout) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;

    void drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                  bool isOpen, bool isMouseOver) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    // A caret that blinks only while its field has the keyboard focus (FocusedCaret).
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;

    // Popup menus and the menu bar
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent& menuBar) override;

    // Combo boxes
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    // Draws nothing: tooltip windows stay empty.
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    // Windows
    void drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableWindowBorder(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                   juce::ResizableWindow& window) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    // The close button (owned by the caller) shows the product's close glyph; the other buttons are
    // the toolkit's.
    juce::Button* createDocumentWindowButton(int buttonType) override;

private:
    // Included files being read, outermost first: a file met again is an include cycle.
    class IncludeGuard;

    void ReadElement(const rapidxml::xml_node<>& element, const DeclarativeUI::BasicShared& context,
                     const ColourHandler& colourHandler);
    void ReadInclude(const rapidxml::xml_node<>& element, const DeclarativeUI::BasicShared& context,
                     const ColourHandler& colourHandler);
    void DrawPopupMenuSeparator(juce::Graphics& g, juce::Rectangle<int> area);
    void SetUpCloseButtonImages();

    bool mUseJuceToggleButton = true;
    std::map<std::string, float, std::less<>> mConstants;
    std::map<std::string, std::string, std::less<>> mStrings;
    juce::Font mPopupMenuFont;
    std::string mName;
    juce::DrawableText mCloseButtonNormal;
    juce::DrawableText mCloseButtonOver;
    juce::DrawableText mCloseButtonDown;
    std::vector<std::string> mIncludeStack;
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
