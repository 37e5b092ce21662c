#pragma once

// Filling and overriding the constant stores of a build context. Under the plain scheme (syntax
// version 1) a constant's name is replaced wherever it occurs in a text, so two string constants
// whose names contain one another would corrupt each other's uses: AddStringConstant refuses them.

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <string_view>

#include <stlutils/ExpandConstants.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class BasicShared;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace XMLUtils {

using AliasMap = std::map<std::string, std::string, std::less<>>;

// Adds a string constant. An existing name is kept when ignoreIfExists, else "String constant
// <name> already exists !". Plain scheme: a name containing, or contained in, another constant's
// name throws "Conflict in constant names (one is a substring of the other): <name> vs <other> ".
void AddStringConstant(Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context, std::string_view name,
                       std::string_view text, bool ignoreIfExists);
// "Color constant <name> already exists !" unless ignoreIfExists.
void AddColourConstant(Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context, std::string_view name,
                       juce::Colour colour, bool ignoreIfExists);
// "Double constant <name>already exists !" unless ignoreIfExists.
void AddDoubleConstant(Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context, std::string_view name,
                       bool ignoreIfExists, double value);

// Gives existing string constants new values, in name order, each text resolved (references when
// useReferences) against the constants as they stand then. A name that is no string constant
// throws "Constant <name> has not been defined in string constants". Nothing is restored later.
void ApplyAliasMap(const AliasMap& aliases, stlutils::StringConstants& constants, bool useReferences);
void ApplyAlias(std::string_view name, std::string_view text, stlutils::StringConstants& constants,
                bool useReferences);

} // namespace XMLUtils

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// A copy of the string constant's text; "String constant is missing : <name>" when absent.
std::string GetConstStringAlias(const BasicShared& context, std::string_view name);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
