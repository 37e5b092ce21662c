/*
 * Turns a rapidxml tree into text by recursion, every step appending to the one string the caller
 * passes. PrintXmlNode chooses by node type; elements and documents go through PrintChildren,
 * which comes back to PrintXmlNode for each child, one level deeper below an element. Text and
 * attribute values pass through AppendEscapedXmlValue, while the content of CDATA sections,
 * comments, document types and instructions is written as it stands.
 */
#include "XmlPrinter.h"

#include <utf8.h>

#include <cstdint>

namespace {

std::string_view NameOf(const rapidxml::xml_base<>* item)
{
    return {item->name(), item->name_size()};
}

// The length comes from rapidxml, not from a search for a terminating zero, so a value with a zero
// byte inside is taken whole.
std::string_view ValueOf(const rapidxml::xml_base<>* item)
{
    return {item->value(), item->value_size()};
}

// Digits come out lowest first and are then written backwards: 0xE9 fills the buffer with '9', 'e'
// and gives "&#xe9;". Eight places hold the hex digits of any 32-bit value, and the do loop yields
// one digit even for 0.
void AppendCodePointReference(std::string& out, std::uint32_t codePoint)
{
    static constexpr char Digits[] = "0123456789abcdef";
    char buffer[8];
    int count = 0;
    do
    {
        buffer[count++] = Digits[codePoint & 0xF];
        codePoint >>= 4;
    } while (codePoint != 0);
    out += "&#x";
    while (count > 0)
        out += buffer[--count];
    out += ';';
}

void AppendIndent(std::string& out, int flags, int indent)
{
    // Testing for a positive indent also keeps a negative one from becoming a huge count in the
    // cast.
    if (!(flags & XmlPrintNoIndenting) && indent > 0)
        out.append(static_cast<std::size_t>(indent), '\t');
}

void AppendAttributes(std::string& out, const rapidxml::xml_node<>* node)
{
    for (const rapidxml::xml_attribute<>* attribute = node->first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        const std::string_view value = ValueOf(attribute);
        out += ' ';
        out += NameOf(attribute);
        out += '=';
        // A value holding a double quote is enclosed in single quotes so the double quotes can
        // stay readable, and the other way round.
        const char quote = value.find('"') != std::string_view::npos ? '\'' : '"';
        out += quote;
        // The quote kept is the one that does not enclose the value, so a value with both kinds,
        // a"b'c, prints as 'a"b&apos;c'.
        AppendEscapedXmlValue(out, value, quote == '"' ? '\'' : '"');
        out += quote;
    }
}

void PrintChildren(std::string& out, const rapidxml::xml_node<>* node, int flags, int indent)
{
    for (const rapidxml::xml_node<>* child = node->first_node(); child; child = child->next_sibling())
        PrintXmlNode(out, child, flags, indent);
}

void PrintElement(std::string& out, const rapidxml::xml_node<>* node, int flags, int indent)
{
    AppendIndent(out, flags, indent);
    out += '<';
    out += NameOf(node);
    AppendAttributes(out, node);

    const rapidxml::xml_node<>* child = node->first_node();
    if (node->value_size() == 0 && !child)
    {
        out += "/>";
        return;
    }
    out += '>';
    // The element's own value is printed only when it has no child. The parser stores an element's
    // text both as its value and as a data child, so printing both would double it.
    if (!child)
        AppendEscapedXmlValue(out, ValueOf(node), 0);
    else if (!child->next_sibling() && child->type() == rapidxml::node_data)
        AppendEscapedXmlValue(out, ValueOf(child), 0);
    else
    {
        // Line breaks and tabs are added only around several children or a non-text child; around
        // a lone text they would become part of it when read back. An element a holding an empty b
        // prints as "<a>", a tab and "<b/>", then "</a>", each on its own line.
        if (!(flags & XmlPrintNoIndenting))
            out += '\n';
        PrintChildren(out, node, flags, indent + 1);
        AppendIndent(out, flags, indent);
    }
    out += "</";
    out += NameOf(node);
    out += '>';
}

} // namespace

void AppendEscapedXmlValue(std::string& out, std::string_view value, char quoteKept)
{
    const char* it = value.data();
    const char* const end = value.data() + value.size();
    while (it != end)
    {
        const char c = *it;
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            // Advances over the whole sequence or throws on a cut, malformed or invalid one.
            AppendCodePointReference(out, utf8::next(it, end));
            // utf8::next has already moved it past the sequence, so the step at the loop's end
            // must not run as well.
            continue;
        }
        // With quoteKept 0 a zero byte would match it and be written raw; the second test sends it
        // on to the switch.
        if (c == quoteKept && c != 0)
            out += c;
        else
            switch (c)
            {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // A conforming parser turns a raw line feed in an attribute value into a space; the
            // reference survives.
            case '\n': out += "&#10;"; break;
            // A character reference of 0 parses to a zero byte; written raw it would end the
            // text for the next reader.
            case '\0': out += "&#0;"; break;
            default: out += c; break;
            }
        ++it;
    }
}

void PrintXmlNode(std::string& out, const rapidxml::xml_node<>* node, int flags, int indent)
{
    if (!node)
        return;
    switch (node->type())
    {
    case rapidxml::node_document:
        PrintChildren(out, node, flags, indent);
        break;
    case rapidxml::node_element:
        PrintElement(out, node, flags, indent);
        break;
    case rapidxml::node_data:
        AppendIndent(out, flags, indent);
        AppendEscapedXmlValue(out, ValueOf(node), 0);
        break;
    // Not escaped, as references are not expanded inside CDATA or comments and would be read back
    // literally.
    case rapidxml::node_cdata:
        AppendIndent(out, flags, indent);
        out += "<![CDATA[";
        out += ValueOf(node);
        out += "]]>";
        break;
    case rapidxml::node_comment:
        AppendIndent(out, flags, indent);
        out += "<!--";
        out += ValueOf(node);
        out += "-->";
        break;
    case rapidxml::node_declaration:
        AppendIndent(out, flags, indent);
        out += "<?xml";
        AppendAttributes(out, node);
        out += "?>";
        break;
    case rapidxml::node_doctype:
        AppendIndent(out, flags, indent);
        out += "<!DOCTYPE ";
        out += ValueOf(node);
        out += '>';
        break;
    case rapidxml::node_pi:
        AppendIndent(out, flags, indent);
        out += "<?";
        out += NameOf(node);
        out += ' ';
        out += ValueOf(node);
        out += "?>";
        break;
    }
    // This also runs after a document, whose children have ended their own lines, so a whole
    // document's print ends with an empty line.
    if (!(flags & XmlPrintNoIndenting))
        out += '\n';
}

std::string PrintXmlToString(const rapidxml::xml_node<>* node)
{
    std::string out;
    PrintXmlNode(out, node, 0, 0);
    return out;
}
