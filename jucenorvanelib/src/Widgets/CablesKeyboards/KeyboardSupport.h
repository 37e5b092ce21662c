#pragma once

// What the picture keyboards share in reading their descriptions and pictures: the plain reading of
// their numeric attributes and key range, the numbers in their pictures' names, the sorted listing
// of their picture folders, the check of what a scan found and the stacking of their keys. (Their
// presses are PictureKeyboard's.)

#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/CablesKeyboards/IKeyboard.h"
#include "XMLUtils.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::KeyboardSupport {

inline CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Leading decimal digits as an int, 0 without any.
inline int PlainInt(const rapidxml::xml_node<>& node, const char* attribute)
{
    const rapidxml::xml_attribute<>* found = node.first_attribute(attribute);
    return found == nullptr ? 0 : static_cast<int>(std::strtol(found->value(), nullptr, 10));
}

inline int RequiredPlainInt(const rapidxml::xml_node<>& node, const char* attribute, const std::string& name,
                            const char* source)
{
    XMLUtils::CheckRequiredAttribute(node.first_attribute(attribute), source, __LINE__, attribute, name);
    return PlainInt(node, attribute);
}

// The attributes both keyboards read alike into their settings: the first parameter (from the
// already read parameters), "midi-first", "nb-keys" (0..128) and "transparency".
template <class Settings>
void ReadKeyRange(const rapidxml::xml_node<>& node, const std::string& name, std::uint32_t firstParam,
                  Settings& settings, const char* source)
{
    settings.mFirstParam = firstParam;
    settings.mFirstNote = RequiredPlainInt(node, "midi-first", name, source);
    settings.mNbKeys = RequiredPlainInt(node, "nb-keys", name, source);
    if (settings.mNbKeys < 0 || settings.mNbKeys > 128)
        throw CException(name + ": nb-keys must lie within 0..128", source, __LINE__);
    settings.mTransparency = PlainInt(node, "transparency") > 0;
}

// What both keyboards read first: their parameters ("param") into parameters, the required
// "img-path" (returned) and the key range into settings.
template <class Settings>
const rapidxml::xml_attribute<>& ReadPicturesAndKeys(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared,
                                                     DeclarativeUI::SParameterAttribute& parameters,
                                                     Settings& settings, const char* source)
{
    parameters = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const rapidxml::xml_attribute<>* path = node.first_attribute("img-path");
    XMLUtils::CheckRequiredAttribute(path, source, __LINE__, "img-path", name);
    ReadKeyRange(node, name, parameters.mParamId, settings, source);
    return *path;
}

// A whole decimal number within +-1000000 from a picture's name, or CException "<what> has no
// number where one belongs" naming the file or folder it came from.
inline int NameNumber(const std::string& text, const juce::File& file, const std::string& what, const char* source)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < -1000000 || value > 1000000)
        throw CException(what + " has no number where one belongs : " + file.getFullPathName().toStdString(), source,
                         __LINE__);
    return static_cast<int>(value);
}

// A scan must have found as many notes as the description says, the first of them its first note.
template <class KeyInfo>
void CheckScannedKeys(const std::map<int, KeyInfo>& keys, int firstNote, int nbKeys, const char* source)
{
    const int found = static_cast<int>(keys.size());
    if (found != nbKeys)
        throw CException("Nb keys in xml (" + std::to_string(nbKeys) + ") is different of nb resources files ("
                             + std::to_string(found) + ")",
                         source, __LINE__);
    if (!keys.empty() && keys.begin()->first != firstNote)
        throw CException("Midi Note found in xml (" + std::to_string(firstNote) + ") is not in the file ("
                             + std::to_string(keys.begin()->first) + ")",
                         source, __LINE__);
}

// The key that member of note's pictures names, null for a note without pictures.
template <class KeyInfo, class Key>
Key* KeyOf(const std::map<int, KeyInfo>& keys, int note, Key* KeyInfo::*member)
{
    const auto found = keys.find(note);
    return found == keys.end() ? nullptr : found->second.*member;
}

// Sorted by name, so the first bad name reported is always the same one whatever the file system's order.
inline std::vector<juce::File> SortedChildren(const juce::File& folder, int what)
{
    juce::Array<juce::File> found = folder.findChildFiles(what, false);
    std::vector<juce::File> sorted(found.begin(), found.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return sorted;
}

// Brings the n keys from note first to the front so that keys nearer the middle overlap keys
// nearer the ends: upper(note) reaches over its neighbours' lower(note) parts (either may be null).
inline void StackFromTheEnds(int first, int n, const std::function<juce::Component*(int)>& upper,
                             const std::function<juce::Component*(int)>& lower)
{
    const auto front = [](juce::Component* c) {
        if (c != nullptr)
            c->toFront(false);
    };
    const auto black = [](int note) { return IKeyboard::IsBlackNote(note); };
    for (int i = 0; i < n / 2; ++i)
    {
        front(upper(first + i + 1));
        front(upper(first + n - i - 2));
        front(lower(first + i));
        front(lower(first + n - i - 1));
        if (!black(first + i) && !black(first + i + 1))
            front(upper(first + i + 1));
        if (!black(first + n - i - 1) && !black(first + n - i - 2))
            front(upper(first + n - i - 2));
    }
    if (!black(first + n / 2))
        front(lower(first + n / 2));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::KeyboardSupport
