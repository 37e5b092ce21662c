/*
 * Adds to, overrides and reads the constant maps of a BasicShared. The Add functions keep or
 * refuse an existing name and never overwrite it, while the alias functions only overwrite names
 * that already exist. Overlapping names are checked for string constants alone and only under the
 * plain scheme, so the syntax version has to be set before the first string constant is added.
 */
#include "Description/ConstantStores.h"

#include "Description/BasicShared.h"

#include <CException.h>
#include <XMLUtils.h>

namespace XMLUtils {

void AddStringConstant(Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context, std::string_view name,
                       std::string_view text, bool ignoreIfExists)
{
    auto& constants = context.mConstants;
    if (!context.mUseConstantReferences)
    {
        for (const auto& [other, value] : constants)
        {
            // Both directions count: with FONT_SIZE present, adding SIZE is refused, and so is the
            // reverse.
            const bool related = other.find(name) != std::string::npos || name.find(other) != std::string_view::npos;
            if (!related)
                continue;
            // Equal names also contain each other, so they must leave the loop before the throw or
            // ignoreIfExists could not take effect.
            if (other == name)
                break; // the existence test below decides
            NORVANE_THROW("Conflict in constant names (one is a substring of the other): " + std::string(name) +
                          " vs " + other + " ");
        }
    }
    if (constants.contains(name))
    {
        if (ignoreIfExists)
            return;
        NORVANE_THROW("String constant " + std::string(name) + " already exists !");
    }
    constants.emplace(std::string(name), std::string(text));
}

void AddColourConstant(Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context, std::string_view name,
                       juce::Colour colour, bool ignoreIfExists)
{
    if (context.mColourConstants.contains(name))
    {
        if (ignoreIfExists)
            return;
        NORVANE_THROW("Color constant " + std::string(name) + " already exists !");
    }
    context.mColourConstants.emplace(std::string(name), colour);
}

void AddDoubleConstant(Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context, std::string_view name,
                       bool ignoreIfExists, double value)
{
    if (context.mVariables.find(name) != context.mVariables.end())
    {
        if (ignoreIfExists)
            return;
        NORVANE_THROW("Double constant " + std::string(name) + "already exists !");
    }
    context.mVariables.emplace(std::string(name), value);
}

void ApplyAliasMap(const AliasMap& aliases, stlutils::StringConstants& constants, bool useReferences)
{
    // Later aliases see the results of earlier ones: with references on, A set to x and B set to
    // ${A}y leave B as xy.
    for (const auto& [name, text] : aliases)
        ApplyAlias(name, text, constants, useReferences);
}

void ApplyAlias(std::string_view name, std::string_view text, stlutils::StringConstants& constants,
                bool useReferences)
{
    const auto found = constants.find(name);
    if (found == constants.end())
        throw Norvane::CException("Constant " + std::string(name) + " has not been defined in string constants",
                                  "Utils/XMLUtils", __LINE__);
    // The text is resolved before the assignment, so an alias that mentions its own name sees the
    // old value: ${A}1 with A holding x gives x1. If resolving throws, the old value stays.
    found->second =
        useReferences ? stlutils::ExpandConstants(text, constants) : ResolveStringConstants(text, constants);
}

} // namespace XMLUtils

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

std::string GetConstStringAlias(const BasicShared& context, std::string_view name)
{
    const auto found = context.mConstants.find(name);
    if (found == context.mConstants.end())
        throw CException("String constant is missing : " + std::string(name), "GetConstStringAlias", __LINE__);
    return found->second;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
