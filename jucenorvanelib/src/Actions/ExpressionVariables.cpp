/*
 * Keeps numbers and texts in separate maps; the number setters go through SetString in text mode,
 * so each map has one place that detects a change.
 */
#include "Actions/ExpressionVariables.h"

namespace Norvane::JuceNorvaneLib::Actions {

bool ExpressionVariables::SetDouble(const std::string& name, double value)
{
    if (mTextMode)
        return SetString(name, std::to_string(value));
    // A new name starts at 0, so a first SetDouble of 0 creates the entry but reports no change.
    double& stored = mNumbers.try_emplace(name, 0.0).first.value();
    if (!(value < stored) && !(value > stored))
        return false;
    stored = value;
    return true;
}

bool ExpressionVariables::SetInt(const std::string& name, int value)
{
    if (mTextMode)
        return SetString(name, std::to_string(value));
    return SetDouble(name, static_cast<double>(value));
}

bool ExpressionVariables::SetString(const std::string& name, const std::string& text)
{
    std::string& stored = mTexts[name];
    if (stored == text)
        return false;
    stored = text;
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Actions
