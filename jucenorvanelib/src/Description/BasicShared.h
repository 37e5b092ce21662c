#pragma once

#include "Description/ISharedContext.h"

#include <math/ArithmeticExpression.h>
#include <stlutils/ExpandConstants.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class Signals;
class Slots;

// The constants of a description being read: string, colour and numeric constants and the way
// texts refer to string constants. Readers of descriptions that only need constants and the
// attribute readers use it through SShared; the interface builder's SShared adds everything else.
//
// Thread: the thread that reads the description (the message thread for interfaces); no lock.
class BasicShared : public ISharedContext
{
public:
    BasicShared() = default;
    ~BasicShared() override = default;
    BasicShared(const BasicShared&) = delete;
    BasicShared& operator=(const BasicShared&) = delete;

    // The signal registry of a named object; null when this context knows none of that name
    // (the interface builder's context throws instead).
    virtual Signals* GetSignals(std::string_view name) = 0;
    // The slot registry of a named object, as GetSignals.
    virtual Slots* GetSlots(std::string_view name) = 0;

    // text with its string constants resolved: "${NAME}" references (stlutils::ExpandConstants,
    // whose failures pass through) when the description's syntax version is above 1; otherwise
    // the whole-text and contained-name substitution of XMLUtils::ResolveStringConstants.
    virtual std::string ResolveConstants(std::string_view text) const;

    // Sets mSyntaxVersion and the scheme that follows from it.
    void SetSyntaxVersion(std::int32_t version);

    // ISharedContext
    const stlutils::StringConstants& GetStringConstants() const override { return mConstants; }
    const ConstantsHashMap& GetNumericConstants() const override { return mVariables; }
    bool UsesConstantReferences() const override { return mUseConstantReferences; }
    const ColourConstants& GetColourConstants() const override { return mColourConstants; }

    stlutils::StringConstants mConstants;
    ColourConstants mColourConstants;
    // Double constants and layout variables: the names arithmetic expressions in attributes see.
    ConstantsHashMap mVariables;
    std::int32_t mSyntaxVersion = 1;
    bool mUseConstantReferences = false;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
