#pragma once

#include "math/ArithmeticExpression.h"
#include "stlutils/ExpandConstants.h"

#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Actions {

// The variables of one expression: numbers for a numeric expression, texts for a text one. Every
// setter reports whether the stored value changed. In text mode numbers are stored as their text.
//
// Thread: the message thread only.
class ExpressionVariables
{
public:
    explicit ExpressionVariables(bool textMode) : mTextMode(textMode) {}

    // Unchanged when neither less nor greater than the stored value (equal, or either is NaN).
    bool SetDouble(const std::string& name, double value);
    bool SetInt(const std::string& name, int value);
    bool SetString(const std::string& name, const std::string& text);

    bool IsTextMode() const { return mTextMode; }
    const ConstantsHashMap& GetNumbers() const { return mNumbers; }
    const stlutils::StringConstants& GetTexts() const { return mTexts; }
    ConstantsHashMap& Numbers() { return mNumbers; }
    stlutils::StringConstants& Texts() { return mTexts; }

private:
    bool mTextMode;
    ConstantsHashMap mNumbers;
    stlutils::StringConstants mTexts;
};

} // namespace Norvane::JuceNorvaneLib::Actions
