/*
 * Sets up the toolkit's colours, named constants, strings and close-button images, lets XML
 * description elements change them, and supplies fonts and glow strokes to drawing code. The
 * constructor has to run its setup first, because reading accepts only constant and string names
 * that already exist in the maps. From there InitFromXML hands each child to ReadElement, which
 * stores a value, calls the colour handler, or goes through ReadInclude into another file and back
 * to InitFromXML with the same handler. The include stack is shared by that recursion and is what
 * stops a cycle. The glow methods keep no state here but leave their last colour or gradient set
 * in the graphics context.
 */
#include "LookAndFeel/BaseLookAndFeel.h"

#include "Description/BasicShared.h"
#include "Description/XmlElements.h"
#include "LookAndFeel/ILookAndFeelFonts.h"
#include "LookAndFeel/IconFont.h"
#include "LookAndFeel/LookAndFeelColourTable.h"
#include "Description/NColour.h"

#include <CException.h>
#include <CLog.h>
#include <Resources.h>
#include <XMLUtils.h>
#include <xml_tools.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

using namespace DeclarativeUI::XmlElements;
namespace Names = LookAndFeelNames;

// The reading's errors name the operation a description's reader called, not its helpers.
constexpr const char* kReadingFunction = "InitFromXML";

// Deep enough for any real description; a chain of distinct files longer than this is refused.
constexpr std::size_t kMaxIncludeDepth = 64;

// One toolkit colour id and where its default comes from. A row with a name ignores argb, which is
// why those rows carry 0; in a row without a name, 0x00000000 is a real value, fully transparent.
struct ColourDefault
{
    int colourId;
    const char* name; // a built-in colour of NColour, or null for the fixed value
    juce::uint32 argb;
};

// The order is the order the ids are written in.
constexpr std::array kDefaultColours = {
    ColourDefault{juce::PopupMenu::backgroundColourId, "popupmenu-bg", 0},
    ColourDefault{juce::PopupMenu::headerTextColourId, "popupmenu-header-color", 0},
    ColourDefault{juce::PopupMenu::textColourId, "popupmenu-text", 0},
    ColourDefault{juce::PopupMenu::highlightedBackgroundColourId, "popupmenu-active-bg", 0},
    ColourDefault{juce::PopupMenu::highlightedTextColourId, "popupmenu-active-text", 0},
    ColourDefault{PopupMenuSeparatorColourId, "popupmenu-separator-color", 0},
    ColourDefault{juce::ScrollBar::backgroundColourId, "scrollbar-bg", 0},
    ColourDefault{juce::ScrollBar::thumbColourId, "scrollbar-thumb", 0},
    ColourDefault{juce::TextButton::buttonColourId, nullptr, 0xFF111111},
    ColourDefault{juce::TextButton::textColourOffId, nullptr, 0xFFFFFFFF},
    ColourDefault{juce::TextButton::textColourOnId, nullptr, 0xFF99B9E7},
    ColourDefault{juce::ComboBox::outlineColourId, nullptr, 0x00000000},
    ColourDefault{juce::Label::textColourId, nullptr, 0xFFD3D3D3},
    ColourDefault{juce::TextEditor::backgroundColourId, nullptr, 0xFF000000},
    ColourDefault{juce::TextEditor::outlineColourId, nullptr, 0xFF808080},
    ColourDefault{juce::TextEditor::focusedOutlineColourId, nullptr, 0xFFD3D3D3},
    ColourDefault{juce::TextEditor::shadowColourId, nullptr, 0xFF555555},
    ColourDefault{juce::TextEditor::highlightColourId, nullptr, 0xFFFFFFFF},
    ColourDefault{juce::TextEditor::highlightedTextColourId, nullptr, 0xFF000000},
    ColourDefault{juce::TextEditor::textColourId, nullptr, 0xFFFFFFFF},
    ColourDefault{juce::CaretComponent::caretColourId, nullptr, 0xFFFFFFFF},
    ColourDefault{juce::TooltipWindow::backgroundColourId, nullptr, 0xFF103D6A},
    ColourDefault{juce::TooltipWindow::textColourId, nullptr, 0xFFD3D3D3},
    ColourDefault{juce::TooltipWindow::outlineColourId, nullptr, 0xFF9AE6FF},
    ColourDefault{juce::Slider::textBoxOutlineColourId, nullptr, 0x00000000},
};

// One stroke of a glow, as factors of the caller's alpha and thickness. The two tables use
// alphaFactor differently: kColourGlow applies it to the original alpha, kGradientGlow to the
// alpha the previous pass left.
struct GlowPass
{
    float alphaFactor;
    float widthFactor;
};

// Alpha factors of the original colour, widest pass first.
constexpr std::array kColourGlow = {GlowPass{0.02f, 1.0f}, GlowPass{0.04f, 0.8f}, GlowPass{0.06f, 0.65f},
                                    GlowPass{0.1f, 0.4f}};
// Alpha factors applied one after the other to the gradient's stops, narrowest pass first.
constexpr std::array kGradientGlow = {GlowPass{0.2f, 0.4f}, GlowPass{0.5f, 0.65f}, GlowPass{0.6f, 0.8f},
                                      GlowPass{0.8f, 1.0f}};

// Rounds to the nearest step instead of truncating, so faint passes keep as much alpha as they
// can: 255 at 0.02 gives 5.1, stored as 5. The cap keeps a factor above 1 from wrapping round in
// the 8-bit result.
juce::uint8 ScaledAlpha(juce::uint8 alpha, float factor)
{
    return static_cast<juce::uint8>(std::min(255L, std::lround(static_cast<float>(alpha) * factor)));
}

// Returns a view, not a copy, so ReadElement copies the text into a std::string before storing it.
std::string_view Required(const rapidxml::xml_node<>& element, std::string_view name)
{
    const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, name);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name);
    return ValueOf(*attribute);
}

juce::Font FontOrFallback(const std::string& fileName, const juce::Font& fallback)
{
    try
    {
        return GetLookAndFeelFonts().GetFont(fileName);
    }
    catch (const std::exception& error)
    {
        // Drawing code calls this from toolkit callbacks: nothing may leave.
        NORVANE_LOG("description", CLog::Error, error.what());
        return fallback;
    }
}

// The path by which a found file is known, so that one file reached under two spellings is one.
std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

} // namespace

// Holds one file's place on the include stack for as long as that file is being read. Since the
// entry goes when reading ends, by return or by exception, the same file may be included twice in
// a row; only a file still open further out is refused.
class BaseLookAndFeel::IncludeGuard
{
public:
    IncludeGuard(std::vector<std::string>& stack, std::string path) : mStack(stack)
    {
        // Both checks come before the push. If either throws, the destructor does not run for the
        // unfinished object, so the stack must still be as it was found.
        if (std::find(stack.begin(), stack.end(), path) != stack.end())
            NORVANE_THROW("Look and feel file " + path + " includes itself");
        // With 64 files already open, the next one is refused. The description that started the
        // reading is not counted, because InitFromXML receives only its node and no path.
        if (stack.size() >= kMaxIncludeDepth)
            NORVANE_THROW("Look and feel file " + path + " is included more than " + std::to_string(kMaxIncludeDepth)
                          + " files deep");
        stack.push_back(std::move(path));
    }
    ~IncludeGuard() { mStack.pop_back(); }
    // A copy would pop the stack a second time and remove an entry belonging to an outer file.
    IncludeGuard(const IncludeGuard&) = delete;
    IncludeGuard& operator=(const IncludeGuard&) = delete;

private:
    std::vector<std::string>& mStack;
};

// The keys placed in the two maps here are the complete set a description may set and GetConstant
// or GetString may ask for; a new setting needs its entry here first. The popup-menu font is not
// derived here: it stays a default-constructed font until SetPopupMenuFont or a scaling call
// replaces it.
BaseLookAndFeel::BaseLookAndFeel(std::string name) : mName(std::move(name))
{
    setUsingNativeAlertWindows(true);
    // Named with its class because virtual dispatch does not reach a derived override during
    // construction; a derived class wanting other defaults has to apply them in its own
    // constructor.
    BaseLookAndFeel::ApplyDefaultColours();
    mConstants = {
        {std::string(Names::ComboRoundedCorner), 5.0f},
        {std::string(Names::ComboTwoTriangles), 0.0f},
        {std::string(Names::ComboTextPadding), 2.0f},
        {std::string(Names::ScrollbarRoundedCorner), 0.0f},
        {std::string(Names::ScrollbarThumbIndent), 2.0f},
        {std::string(Names::PopupMenuItemHeight), 32.0f},
        {std::string(Names::PopupMenuRoundedCornerSize), 0.0f},
    };
    mStrings = {{std::string(Names::PopupMenuSubmenuIcon), {}}, {std::string(Names::PopupMenuTickIcon), {}}};
    SetUpCloseButtonImages();
}

BaseLookAndFeel::BaseLookAndFeel(std::string name, juce::LookAndFeel& other) : BaseLookAndFeel(std::move(name))
{
    // Runs after the delegated constructor, so these colours overwrite the defaults just applied,
    // while ids not in the list keep them.
    for (const int colourId : LookAndFeelColourIdList)
        setColour(colourId, other.findColour(colourId));
    if (const auto* base = dynamic_cast<const BaseLookAndFeel*>(&other))
    {
        mUseJuceToggleButton = base->mUseJuceToggleButton;
        mConstants = base->mConstants;
        mStrings = base->mStrings;
        mPopupMenuFont = base->mPopupMenuFont;
    }
}

BaseLookAndFeel::~BaseLookAndFeel() = default;

// Builds three copies of the close glyph that differ only in colour.
void BaseLookAndFeel::SetUpCloseButtonImages()
{
    const juce::Font font = BaseLookAndFeel::GetNorvaneFont();
    for (juce::DrawableText* image : {&mCloseButtonNormal, &mCloseButtonOver, &mCloseButtonDown})
    {
        // Passing true also takes over the font's own size, so the height of 60 has to be set
        // afterwards or it would be lost.
        image->setFont(font, true);
        image->setBoundingBox(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 60.0f, 60.0f)));
        image->setFontHeight(60.0f);
        image->setText(juce::String::charToString(IconFont::kCloseGlyph));
    }
    mCloseButtonNormal.setColour(juce::Colours::white);
    // Both shades derive from the normal image's colour, which must therefore be set first. JUCE
    // divides the channels by 1 plus the amount: white's 255 becomes 196 at 0.3 and 159 at 0.6.
    mCloseButtonOver.setColour(mCloseButtonNormal.getColour().darker(0.3f));
    mCloseButtonDown.setColour(mCloseButtonNormal.getColour().darker(0.6f));
}

// ---- Reading

bool BaseLookAndFeel::InitFromXML(const rapidxml::xml_node<>* node, const DeclarativeUI::BasicShared& context,
                                  const ColourHandler& colourHandler)
{
    // Order matters: a later element overwrites an earlier one of the same name, and an included
    // file takes effect at the place of its element. An exception ends the loop, leaving the
    // remaining children unread.
    for (const rapidxml::xml_node<>* child = FirstChild(node); child; child = NextSibling(child))
        ReadElement(*child, context, colourHandler);
    return true;
}

bool BaseLookAndFeel::InitFromXML(const rapidxml::xml_node<>* node, const DeclarativeUI::BasicShared& context)
{
    return InitFromXML(node, context, [this](const std::string& name, juce::Colour colour) {
        // One description name can stand for several toolkit ids, and they all receive the colour.
        // A name without ids throws out of the handler and so ends the whole reading.
        const std::span<const int> ids = LookAndFeelColourTable::Find(name);
        if (ids.empty())
            throw CException("Colour " + name + " is not a part of the colors available for look'n'feel customization.",
                             "operator()", __LINE__);
        for (const int id : ids)
            setColour(id, colour);
    });
}

// The include and toggle tags are handled before name and value are demanded, since they do not
// use those attributes. Other unknown tags are rejected at that point too, so they are reported as
// an invalid node and not as a missing attribute.
void BaseLookAndFeel::ReadElement(const rapidxml::xml_node<>& element, const DeclarativeUI::BasicShared& context,
                                  const ColourHandler& colourHandler)
{
    const std::string_view tag = TagOf(element);
    if (tag == "xmlfile")
        return ReadInclude(element, context, colourHandler);
    if (tag == Names::UserToggleButton)
    {
        // No element sets this back to true, so once read, even from an included file, the switch
        // stays off for this object.
        mUseJuceToggleButton = false;
        return;
    }
    if (tag != "colour" && tag != Names::Constants && tag != "string")
        NORVANE_THROW("[XML] Invalid Node in LookAndFeel: " + std::string(tag));

    const std::string name(Required(element, "name"));
    const std::string_view value = Required(element, "value");
    if (tag == "colour")
        return colourHandler(name, NColour::ParseColourAttribute(AttributeOf(&element, "value"), context));
    if (tag == Names::Constants)
    {
        // Looked up with find and not operator[], which would quietly create an entry for a
        // misspelt name.
        const auto constant = mConstants.find(name);
        if (constant == mConstants.end())
            throw CException("Attribute " + name + " not initialized on lookandfeel CTOR", kReadingFunction, __LINE__);
        // The C reading: the number the text begins with, 0 when none does.
        constant->second = std::strtof(std::string(value).c_str(), nullptr);
        return;
    }
    const auto string = mStrings.find(name);
    if (string == mStrings.end())
        throw CException("Attribute " + name + " not initialized on lookandfeel <string>", kReadingFunction, __LINE__);
    string->second = std::string(value);
}

// Reads the first "lookandfeel" element under the "rootnode" of another file as if its children
// stood here. A file that is not found is skipped after the log line, whereas one that is found
// but gives no root node is an error.
void BaseLookAndFeel::ReadInclude(const rapidxml::xml_node<>& element, const DeclarativeUI::BasicShared& context,
                                  const ColourHandler& colourHandler)
{
    const std::string fileName = context.BasicShared::ResolveConstants(Required(element, "filename"));
    std::string path;
    const bool found = CSingleton<Resources>::GetInstance().GetFilePath(fileName, path, true, false);
    NORVANE_LOG("gui", CLog::Info, "Read xmlfilecomponent ", path);
    if (!found)
        return;

    // Must live to the end of the function, so that files included by this one are checked against
    // it. The canonical path is used because a relative and an absolute spelling would otherwise
    // count as two files.
    const IncludeGuard guard(mIncludeStack, CanonicalPath(path));
    auto document = std::make_unique<rapidxml::xml_document<>>();
    // rapidxml nodes point into the parsed text instead of owning it, so the buffer has to stay
    // alive and unchanged while the nested InitFromXML walks the tree.
    std::string buffer;
    const bool parsed = ::ParseXmlFile(path, *document, buffer, false);
    const rapidxml::xml_node<>* root = parsed ? FirstChildTagged(document.get(), "rootnode") : nullptr;
    ::RequireXmlNode(root, __FILE__, __LINE__, "rootnode in file " + path, {});
    if (const rapidxml::xml_node<>* lookAndFeel = FirstChildTagged(root, "lookandfeel"))
        InitFromXML(lookAndFeel, context, colourHandler);
}

// Calling this after a description was read puts the ids in the table back to their defaults;
// constants, strings and other ids are untouched. Named colours are looked up again on every call.
void BaseLookAndFeel::ApplyDefaultColours()
{
    for (const ColourDefault& entry : kDefaultColours)
        setColour(entry.colourId,
                  entry.name ? NColour::GetInstance().GetColour(entry.name) : juce::Colour(entry.argb));
}

float BaseLookAndFeel::GetConstant(std::string_view name) const
{
    const auto found = mConstants.find(name);
    if (found == mConstants.end())
        throw std::out_of_range("no look and feel constant " + std::string(name));
    return found->second;
}

// The reference is to the map's own entry, so a later reading that sets this string changes the
// text seen through it.
const std::string& BaseLookAndFeel::GetString(std::string_view name) const
{
    const auto found = mStrings.find(name);
    if (found == mStrings.end())
        throw std::out_of_range("no look and feel string " + std::string(name));
    return found->second;
}

// ---- Fonts

juce::Font BaseLookAndFeel::GetFontAwesomeFont()
{
    return FontOrFallback("fontawesome-webfont.ttf",
                          juce::Font(juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain));
}

juce::Font BaseLookAndFeel::GetNorvaneFont()
{
    return FontOrFallback(IconFont::kFile,
                          juce::Font(juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain));
}

juce::Font BaseLookAndFeel::GetDefaultPopupMenuFont()
{
    // The menu item height constant doubles as the font's point height, 32 unless a description
    // changed it. The fallback font is resized in the same way.
    return FontOrFallback("Inter-Regular.ttf", juce::Font())
        .withPointHeight(GetConstant(Names::PopupMenuItemHeight));
}

void BaseLookAndFeel::SetPopupMenuFont(const juce::Font& font)
{
    mPopupMenuFont = font;
}

// Starts from the default font and not the current one, so scales do not build up: 2 followed by
// 1.5 gives 1.5 times the default height, not 3. It also rereads the item height constant, so a
// changed value reaches the stored font only through a call like this.
void BaseLookAndFeel::ScalePopupMenuFont(float scale)
{
    juce::Font font = GetDefaultPopupMenuFont();
    font.setHeight(font.getHeight() * scale);
    SetPopupMenuFont(font);
}

void BaseLookAndFeel::SetScale(float scale)
{
    ScalePopupMenuFont(juce::jlimit(0.1f, 10000.0f, scale));
}

juce::Font BaseLookAndFeel::getPopupMenuFont()
{
    return mPopupMenuFont;
}

// ---- Glow

void BaseLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness)
{
    // The strokes share a centre line, so their alphas add up towards the middle and fade
    // outwards. A thickness of 10 gives widths of 10, 8, 6.5 and 4, with an opaque colour drawn at
    // alphas 5, 10, 15 and 26.
    for (const GlowPass& pass : kColourGlow)
    {
        g.setColour(colour.withAlpha(ScaledAlpha(colour.getAlpha(), pass.alphaFactor)));
        g.strokePath(path, juce::PathStrokeType(pass.widthFactor * thickness, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void BaseLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, juce::ColourGradient gradient,
                               float thickness)
{
    // The stops are rewritten in place, so the fading accumulates from pass to pass: an opaque
    // stop goes to 51, 26, 16 and then 13. The table's order is therefore part of the result. The
    // gradient parameter is the method's own copy, which keeps the caller's stops intact.
    for (const GlowPass& pass : kGradientGlow)
    {
        for (int i = 0; i < gradient.getNumColours(); ++i)
        {
            const juce::Colour stop = gradient.getColour(i);
            gradient.setColour(i, stop.withAlpha(ScaledAlpha(stop.getAlpha(), pass.alphaFactor)));
        }
        g.setGradientFill(gradient);
        g.strokePath(path, juce::PathStrokeType(pass.widthFactor * thickness, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void BaseLookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                         float strokeThickness, float glowThickness)
{
    StrokePathWithGlow(g, path, colour, juce::PathStrokeType(strokeThickness), glowThickness);
}

void BaseLookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path,
                                         const juce::ColourGradient& gradient, float strokeThickness,
                                         float glowThickness)
{
    DrawGlow(g, path, gradient, glowThickness);
    // The glow left its most faded gradient set in g, so the original must be set again before the
    // path itself is stroked.
    g.setGradientFill(gradient);
    g.strokePath(path, juce::PathStrokeType(strokeThickness));
}

void BaseLookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                         const juce::PathStrokeType& strokeType, float glowThickness)
{
    DrawGlow(g, path, colour, glowThickness);
    g.setColour(colour);
    g.strokePath(path, strokeType);
}

// The glow is stroked along the outline and the fill then covers its inner half. A glowThickness
// of 10 thus shows about 5 units outside the shape.
void BaseLookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                       float glowThickness)
{
    DrawGlow(g, path, colour, glowThickness);
    g.setColour(colour);
    g.fillPath(path);
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
