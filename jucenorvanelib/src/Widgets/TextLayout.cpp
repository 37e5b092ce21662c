/*
 * Shows rich text that mixes fixed words with live parameter values. Parsing flattens the nested
 * elements into a list of runs, each with an optional font, size and colour, and the toolkit lays
 * them out in the drawable's text area. A run holds either fixed text or an index into the bound
 * parameters, whose text is read again at each layout. Create parses before it constructs; the
 * first layout waits until the children are loaded, and later ones follow LayoutChildren or a
 * parameter change. Painting draws the last layout and computes nothing.
 */
#include "Widgets/TextLayout.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"

#include <CException.h>
#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>

#include <cctype>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SShared;

namespace {

// A text spread over lines: its leading spaces stay, every line loses its leading white space and
// the lines are joined without separator (a trailing space still separates two words). A text
// without a line feed is kept as written.
std::string JoinLines(std::string_view text)
{
    if (text.find('\n') == std::string_view::npos)
        return std::string(text);
    // For "  Hello \n    world" the indent is 2, the lines add "Hello " and "world", and the
    // result is "  Hello world"; without the space before the line feed it would be "
    // Helloworld".
    const std::size_t indent = std::min(text.find_first_not_of(' '), text.size());
    std::string joined(text.substr(0, indent));
    std::string_view rest = text.substr(indent);
    while (true)
    {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        std::size_t start = 0;
        // The cast matters: isspace is undefined for negative values, which the bytes of UTF-8
        // text can be as plain char.
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
            ++start;
        joined += line.substr(start);
        if (end == std::string_view::npos)
            break;
        rest = rest.substr(end + 1);
    }
    return joined;
}

// "br" and "param" stand alone: any child, text included, is refused.
void RequireNoChildren(const rapidxml::xml_node<>& element)
{
    const rapidxml::xml_node<>* child = element.first_node();
    if (!child)
        return;
    const std::string found = child->type() == rapidxml::node_element
                                  ? std::string(child->name(), child->name_size())
                                  : std::string(child->value(), child->value_size());
    throw CException("[TextLayout] node <" + std::string(element.name(), element.name_size())
                         + "> can't have child nodes ! (Found " + found + ")",
                     __FILE__, __LINE__);
}

// rapidxml text need not end with a zero, so its stored size bounds the view, which is valid only
// as long as the document's memory.
std::string_view ValueOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

} // namespace

std::unique_ptr<TextLayout> TextLayout::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               SShared& context)
{
    std::vector<AttributedString> runs;
    std::vector<std::uint32_t> paramIds;
    GetAttributedStringFromXML(node, context, runs, paramIds);
    return std::make_unique<TextLayout>(name, context.mControllerGenerator, paramIds, std::move(runs));
}

// Binds the parameters in the order of paramIds, which the indices in the runs rely on; no layout
// is made here.
TextLayout::TextLayout(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::uint32_t>& paramIds, std::vector<AttributedString> runs)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mRuns(std::move(runs))
{
}

TextLayout::~TextLayout() = default;

void TextLayout::GetAttributedStringFromXML(const rapidxml::xml_node<>& node, SShared& context,
                                            std::vector<AttributedString>& runs, std::vector<std::uint32_t>& paramIds)
{
    DeclarativeUI::ProcessChildNodes(node, context, "content", [&](const rapidxml::xml_node<>& content) {
        // The outermost style sets nothing, so text outside a font element takes the drawable's
        // font, size and colour at layout time.
        RecursiveParseXML(content, context, runs, paramIds, AttributedString{std::string(), {}, {}, {}});
    });
}

// The style is copied for each run or font element, so a font affects its own children and not the
// text after it. Both lists are shared by the whole recursion, which keeps the runs in document
// order and the parameter indices running on.
void TextLayout::RecursiveParseXML(const rapidxml::xml_node<>& node, SShared& context,
                                   std::vector<AttributedString>& runs, std::vector<std::uint32_t>& paramIds,
                                   const AttributedString& style)
{
    // Texts and elements in document order, through the builder's walk: the description's loops,
    // conditions, scoped constants and templates work inside a rich text as around it.
    DeclarativeUI::ProcessChildNodes(node, context, {}, [&](const rapidxml::xml_node<>& child) {
        if (child.type() == rapidxml::node_data || child.type() == rapidxml::node_cdata)
        {
            AttributedString run = style;
            // Constants are put in after the lines are joined, so a line feed that comes from a
            // constant's value is not taken out by JoinLines.
            run.mContent = context.ResolveConstants(JoinLines({child.value(), child.value_size()}));
            runs.push_back(std::move(run));
            return;
        }
        const std::string_view tag(child.name(), child.name_size());
        if (tag == "br")
        {
            RequireNoChildren(child);
            AttributedString run = style;
            run.mContent = std::string("\n");
            runs.push_back(std::move(run));
        }
        else if (tag == "param")
        {
            RequireNoChildren(child);
            const rapidxml::xml_attribute<>* param = child.first_attribute("param");
            XMLUtils::CheckRequiredAttribute(param, __FILE__, __LINE__, "param");
            bool internal = false;
            const std::uint32_t id = context.mParamIdResolver("TextLayout", ValueOf(param), internal);
            AttributedString run = style;
            // The index is taken before the id is added: the first param gets 0, the second 1, and
            // a parameter used twice gets two entries.
            run.mContent = paramIds.size();
            paramIds.push_back(id);
            runs.push_back(std::move(run));
        }
        else if (tag == "font")
        {
            // Starts from the enclosing style: within a font of size 12, an inner font that gives
            // only a colour keeps 12.
            AttributedString inner = style;
            const rapidxml::xml_attribute<>* styleName = child.first_attribute("style");
            if (!styleName)
                styleName = child.first_attribute("predefined-style");
            const rapidxml::xml_node<>* styleNode = context.GetStyle(styleName);
            if (const auto* colour = XMLUtils::FindAttributeOrStyle("text-color", &child, styleNode))
                inner.mColour = LookAndFeel::NColour::ParseColourAttribute(colour, context);
            if (const auto* font = XMLUtils::FindAttributeOrStyle("font", &child, styleNode))
                inner.mFont = CSingleton<LookAndFeel::NFont>::GetInstance().GetFont(
                    context.ResolveConstants(ValueOf(font)));
            // Evaluated once, at parse time, and stored unscaled; UpdateLayout applies the scale
            // factor.
            if (const auto* size = XMLUtils::FindAttributeOrStyle("fontsize", &child, styleNode))
                inner.mSize = static_cast<float>(
                    ArithmeticExpression(std::string(ValueOf(size))).Evaluate(context.GetNumericConstants()));
            RecursiveParseXML(child, context, runs, paramIds, inner);
        }
        else
            throw CException("[TextLayout] found unknown node <" + std::string(tag) + "> !", __FILE__, __LINE__);
    }, DeclarativeUI::kPassTextNodes);
}

// A parameter's text is asked for at each call and not kept in the run, so a new layout is enough
// to show a new value.
std::string TextLayout::RunText(const AttributedString& run)
{
    if (const auto* text = std::get_if<std::string>(&run.mContent))
        return *text;
    DeclarativeUI::IParameterController* controller = GetParameterControllerAt(std::get<std::size_t>(run.mContent));
    return controller->IsDataParameter() ? controller->GetDataText() : controller->GetValueText();
}

juce::Rectangle<float> TextLayout::TextArea() const
{
    return GetTextPart().GetDrawingRectangle();
}

void TextLayout::UpdateLayout()
{
    const Graphics::TextDrawable& part = GetTextPart();
    const juce::Colour colour = part.GetColour();
    const juce::Font font = part.GetFont();
    const float scale = GetScaleFactor();
    juce::Typeface::Ptr typeface = font.getTypefacePtr();
    const float pointsFactor = typeface ? typeface->getHeightToPointsFactor() : 1.0f;
    const float defaultPoints = font.getHeight() * pointsFactor;

    juce::AttributedString text;
    text.setLineSpacing(0.0f);
    text.setWordWrap(juce::AttributedString::byWord);
    text.setReadingDirection(juce::AttributedString::natural);
    for (const AttributedString& run : mRuns)
    {
        // With a scale of 1.5, a run of size 12 gets 18 points. The default applies no scale here:
        // a drawable font of height 20 with a points factor of 0.8 gives 16.
        const float points = run.mSize ? *run.mSize * scale : defaultPoints;
        // The point height is set last, so a run's own font keeps its face but not the height it
        // came with.
        text.append(juce::String::fromUTF8(RunText(run).c_str()), run.mFont.value_or(font).withPointHeight(points),
                    run.mColour.value_or(colour));
    }
    text.setJustification(juce::Justification(part.GetJustification()));
    const juce::Rectangle<float> area = TextArea();
    mLayout.createLayout(text, area.getWidth(), area.getHeight());
}

void TextLayout::UpdateAfterChildrenLoading()
{
    // The rich text replaces the plain one: the text part is never painted under it.
    GetAttributesMap().GetAttributeAccessor("text-display").setter(*this, false);
    // The first layout; until here there is nothing to draw.
    UpdateLayout();
}

void TextLayout::PaintBackground(juce::Graphics& g)
{
    // The base paints first, so that the text lies over the background.
    SmartComponent::PaintBackground(g);
    mLayout.draw(g, TextArea());
}

void TextLayout::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Lines are wrapped to the width of the text area, so changed bounds need a new layout.
    UpdateLayout();
}

void TextLayout::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    // Called from the parameter's listener, on the way back from the host.
    DeclarativeUI::GuiBorder::Run("TextLayout::OnParamValueChanged", [this] {
        // The whole layout is rebuilt whichever parameter changed, since a longer text can wrap
        // and move the runs after it.
        UpdateLayout();
        repaint(GetPaintingBounds());
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
