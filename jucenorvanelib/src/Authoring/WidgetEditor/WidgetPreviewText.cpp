/*
 * Turns a widget's raw XML text into something that can be previewed alone, working by string
 * search until the last step, which edits a parsed rapidxml tree. The style functions share one
 * reading of a title, "name:parent": InlinePreviewStyles looks for references to a name and has
 * ExpandPreviewStyle gather the attributes that replace them, following parents. Wrapping takes
 * finished text, and centring needs the parsed "components" node, so the text edits come before
 * both.
 */
#include "Authoring/WidgetEditor/WidgetPreviewText.h"

#include "DeclarativeUI/Builder/PlaceholderGui.h"

#include "xml/XmlTextEdit.h"

#include <set>

namespace Norvane::JuceNorvaneLib::Debug {

namespace {

constexpr std::string_view kStyleReference = "predefined-style=\"";

// The title of a style text up to its first ':', and the text after it (empty without one).
void SplitPreviewStyleTitle(const std::string& styleText, std::string& name, std::string& parent)
{
    const std::string title = GetRawXmlAttribute(styleText, "title", false);
    SplitAtColon(title, name, parent);
    // A title that yields neither part is used whole as the name, so a style without a parent can
    // still be found.
    if (name.empty() && parent.empty())
        name = title;
}

// The attributes of a style element: the text after its element name, without its title and
// without the end of its opening tag.
std::string PreviewStyleAttributes(const std::string& styleText)
{
    std::string text = styleText;
    RemoveRawXmlAttribute(text, "title");
    const std::size_t open = text.find('<');
    // For `<style color="red"/>` the name ends at 6 and the tag at 18, which gives ` color="red"`.
    // The leading blank is kept and separates these attributes from whatever they are appended to.
    const std::size_t nameEnd = text.find_first_of(" \t\r\n/>", open == std::string::npos ? 0 : open + 1);
    if (open == std::string::npos || nameEnd == std::string::npos)
        return {};
    std::size_t tagEnd = text.find("/>", nameEnd);
    const std::size_t close = text.find('>', nameEnd);
    // A '>' before the first "/>" means this tag is not self-closing and the "/>" belongs to a
    // later element, so the cut is made at the '>'.
    if (tagEnd == std::string::npos || (close != std::string::npos && close < tagEnd))
        tagEnd = close;
    if (tagEnd == std::string::npos)
        return {};
    return text.substr(nameEnd, tagEnd - nameEnd);
}

void ExpandPreviewStyleInto(std::string_view name, const std::vector<std::string>& styleTexts, std::string& out,
                            std::set<std::string, std::less<>>& expanded)
{
    // The name is recorded before its parent is followed, so "a:b" with "b:a" gives a's
    // attributes, then b's, and ends. It guards names, not texts: several styles with the same
    // name are still all added by the loop.
    if (!expanded.insert(std::string(name)).second)
        return;
    for (const std::string& style : styleTexts)
    {
        std::string own;
        std::string parent;
        SplitPreviewStyleTitle(style, own, parent);
        if (own != name)
            continue;
        // A style's own attributes go before its parent's, so a lookup that takes the first match
        // meets the style's own value.
        out += PreviewStyleAttributes(style);
        if (!parent.empty())
            ExpandPreviewStyleInto(parent, styleTexts, out, expanded);
    }
}

} // namespace

std::string InsertPreviewCheckBounds(std::string text)
{
    const std::size_t selfClosing = text.find("/>");
    const std::size_t closing = text.find('>');
    // npos is the largest size_t, so the minimum picks whichever mark exists. In `<a/>` the marks
    // are at 2 and 3, and inserting at 2 keeps the "/>" together.
    const std::size_t at = std::min(selfClosing, closing);
    if (at != std::string::npos)
        text.insert(at, " check-bounds=\"0\"");
    return text;
}

std::string ExpandPreviewStyle(std::string_view name, const std::vector<std::string>& styleTexts)
{
    std::string out;
    std::set<std::string, std::less<>> expanded;
    ExpandPreviewStyleInto(name, styleTexts, out, expanded);
    return out;
}

std::string InlinePreviewStyles(std::string text, const std::vector<std::string>& styleTexts)
{
    for (const std::string& style : styleTexts)
    {
        std::string name;
        std::string parent;
        SplitPreviewStyleTitle(style, name, parent);
        if (name.empty())
            continue;
        // The closing quote is part of the search text, so the style "btn" does not match a
        // reference to "btn-large".
        const std::string reference = std::string(kStyleReference) + name + "\"";
        const std::string expansion = ExpandPreviewStyle(name, styleTexts);
        for (std::size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at))
        {
            text.replace(at, reference.size(), expansion);
            // The search resumes after the inserted text. An expansion that contains this same
            // reference would otherwise be replaced again without end.
            at += expansion.size();
        }
    }
    return text;
}

std::string WrapPreviewComponents(const std::string& text)
{
    namespace Gui = DeclarativeUI::PlaceholderGui;
    if (text.empty())
        return Gui::NoWidgetDescription();
    return std::string(PreviewOpen) + text + std::string(PreviewClose);
}

void CentrePreviewWidget(rapidxml::xml_node<>& components)
{
    rapidxml::xml_node<>* widget = components.first_node();
    // Comments and text can stand before the widget among the child nodes, so they are passed
    // over.
    while (widget != nullptr && widget->type() != rapidxml::node_element)
        widget = widget->next_sibling();
    if (widget == nullptr)
        return;
    static constexpr std::pair<const char*, std::pair<const char*, const char*>> kRenames[] = {
        {"x", {"center-x", "PW/2"}},
        {"y", {"center-y", "PH/2"}},
    };
    for (const auto& [from, to] : kRenames)
        if (rapidxml::xml_attribute<>* attribute = widget->first_attribute(from))
        {
            // rapidxml stores these pointers without copying the characters. String literals
            // outlive the document; a local string would leave it dangling.
            attribute->name(to.first);
            attribute->value(to.second);
        }
}

} // namespace Norvane::JuceNorvaneLib::Debug
