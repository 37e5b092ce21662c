/*
 * Hands a builder constant tables that the test writes straight into public members; the getters
 * return references to those members, so the context must outlive whatever keeps one.
 */
#pragma once

#include "DeclarativeUI/ISharedContext.h"

namespace Norvane::JuceNorvaneLib::Testing {

// A builder context with constants the test fills in.
struct TestSharedContext : DeclarativeUI::ISharedContext
{
    const stlutils::StringConstants& GetStringConstants() const override { return strings; }
    const ConstantsHashMap& GetNumericConstants() const override { return numbers; }
    // Constant references are on from syntax version 2; a test sets 1 to turn them off.
    bool UsesConstantReferences() const override { return syntaxVersion >= 2; }
    const DeclarativeUI::ColourConstants& GetColourConstants() const override { return colours; }

    stlutils::StringConstants strings;
    ConstantsHashMap numbers;
    DeclarativeUI::ColourConstants colours;
    int syntaxVersion = 2;
};

} // namespace Norvane::JuceNorvaneLib::Testing
