#pragma once

// The thin layer every description and settings reader shares on top of rapidxml: whole-file
// reading with in-place parsing, uniform error texts for missing nodes and attributes, boolean
// and version attributes, building and copying nodes, and printing with our own escaping.
//
// A parsed document does not own its texts: names and values point into the buffer it was
// parsed from, so that buffer must live exactly as long as the document and stay untouched.
// Errors are Norvane::CException unless said otherwise.

#include "xml/XmlPrinter.h"
#include "xml/XmlTextDocument.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <string>
#include <string_view>

// The ways an attribute assignment is written in our files, most common first; the raw text
// editing helpers try them in this order.
inline constexpr std::array<std::string_view, 4> XmlAttributeAssignments = {"=\"", "= \"", " =\"", " = \""};
inline constexpr std::string_view XmlDoubleQuote = "\"";

// ---- Reading and parsing

// The whole file; empty when it is missing or refused: anything but a regular file (a FIFO or a
// device is never waited on) or a file above kDefaultFileSizeCap (UserFolder.h). A refusal or a
// failed read is logged.
std::string ReadFileToString(const std::string& path);

// Parses textBuffer in place (full: keep declaration, comments, DOCTYPE and PIs, check closing
// tags) once its nesting is known to be within kMaxXmlDepth (xml/XmlDepth.h): the parser descends
// recursively. Errors throw naming name.
void ParseXmlInPlace(rapidxml::xml_document<>& document, std::string& textBuffer, bool full, std::string_view name);

// Reads the file into textBuffer (replacing its content) and, when there is content, parses it in
// place into document with ParseXmlInPlace. Returns true when the file had content.
bool ParseXmlFile(const std::string& path, rapidxml::xml_document<>& document, std::string& textBuffer,
                  bool full);

// ParseXmlFile, then the first top-level element named "rootnode"; null when absent or empty.
rapidxml::xml_node<>* LoadXmlRootNode(const std::string& path, rapidxml::xml_document<>& document,
                                      std::string& textBuffer, bool full);

// Throws naming the file, the parser's message and an excerpt of the faulty spot.
[[noreturn]] void ThrowXmlParseError(const rapidxml::parse_error& error, std::string_view textBuffer,
                                     std::string_view path);

// ---- Checking and reading nodes and attributes

// The node's name and the attribute's value as the parser holds them.
inline std::string_view XmlNameOf(const rapidxml::xml_node<>& node)
{
    return {node.name(), node.name_size()};
}
inline std::string XmlValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

// Throws, located at the caller, when node is null.
void RequireXmlNode(const rapidxml::xml_node<>* node, const char* sourceFile, int line, std::string_view nodeName,
                    std::string_view context);

// "0"/"false" and "1"/"true", exactly; anything else throws.
bool ParseXmlBool(std::string_view value, std::string_view contextName, std::string_view attributeName);

// Throws when the attribute is null; otherwise ParseXmlBool on its value.
bool GetXmlBoolAttribute(const rapidxml::xml_attribute<>* attribute, std::string_view lookedUpName);

// The value of the node's first attribute of that name; a missing attribute throws.
std::string GetXmlAttributeString(const rapidxml::xml_node<>* node, std::string_view attributeName);

// Reads the "version" attribute as major.minor.patch; returns true, throws on a bad version.
bool ReadXmlVersion(const rapidxml::xml_node<>* node, int& major, int& minor, int& patch);

// The "title" of a "predefined-style" element, or the "predefined-style" attribute of any other
// element; empty when absent or node is null.
std::string GetPredefinedStyleName(const rapidxml::xml_node<>* node);

// First attribute / child element whose name is exactly the given text. Names are compared as
// byte strings and never measured as zero-terminated texts. Null when node is null.
rapidxml::xml_attribute<>* FindXmlAttribute(const rapidxml::xml_node<>* node, std::string_view name);
rapidxml::xml_node<>* FindXmlChildElement(const rapidxml::xml_node<>* node, std::string_view name);

// ---- Building and copying
// Names and values are copied into the document's pool, so the caller's strings may go away.

// Appends the declaration and a "rootnode" element to an empty document and returns that
// element; null, doing nothing, when document is null.
rapidxml::xml_node<>* CreateXmlDocument(rapidxml::xml_document<>* document);

// New element, appended as parent's last child when a parent is given.
rapidxml::xml_node<>* AddXmlNode(rapidxml::xml_document<>* document, std::string_view name,
                                 rapidxml::xml_node<>* parent);

void AddXmlAttribute(rapidxml::xml_document<>* document, rapidxml::xml_node<>* node, std::string_view name,
                     std::string_view value);

// Copies the source element (it may belong to another document) under parent with a new name:
// its attributes in order and its whole subtree. Text and other non-element children keep their
// kind and value.
rapidxml::xml_node<>* CopyXmlNode(rapidxml::xml_document<>* document, std::string_view name,
                                  rapidxml::xml_node<>* parent, const rapidxml::xml_node<>* source);

// ---- Saving

// Prints the whole document (indented) and replaces the file with it, see WriteFileReplacing.
// False when document is null or the file could not be written. The utf8 exceptions of the
// printer reach the caller before anything is written.
bool SaveXmlFile(const std::string& path, const rapidxml::xml_document<>* document);

// As SaveXmlFile, except that a file already holding exactly the printed text is left untouched
// (true, nothing written or synced): for files saved at every close that seldom change.
bool SaveXmlFileIfChanged(const std::string& path, const rapidxml::xml_document<>* document);

// What WriteFileReplacing does with a symbolic link at its target.
enum class LinkAtTarget
{
    // Refused, logged: the program's own files (settings, lists) are never written through a
    // link, which could point anywhere.
    Refuse,
    // The link itself is replaced by the file and whatever it points to is left alone: for a
    // target the user chose by its path (an export).
    Replace,
};

struct FileReplaceOptions
{
    LinkAtTarget linkAtTarget = LinkAtTarget::Refuse;
};

// Replaces the content of path by text, all or nothing: the text goes to a sibling temporary
// file that is flushed, synced and then renamed over the target, and the folder is synced. On
// failure (false) the target is unchanged and the temporary file removed. Anything but a regular
// file (or, as options say, a link) at the target is refused.
bool WriteFileReplacing(const std::string& path, std::string_view text, const FileReplaceOptions& options = {});
