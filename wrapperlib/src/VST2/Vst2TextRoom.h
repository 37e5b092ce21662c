#pragma once

#include <cstddef>
#include <string_view>

namespace Norvane::WrapperLib {

// The bytes a VST2 host gives the effect for each kind of text, terminator included. The
// interface never says: a host hands over a pointer, and a text longer than the buffer behind it
// overwrites the host's memory. The hosts known here are told apart by their product string and
// given what their own code provides; every other host gets the sizes the interface names, into
// which a text too long goes in its short form (Vst2ShortTexts).
struct Vst2TextRoom
{
    // A value's text (effGetParamDisplay) and its unit (effGetParamLabel).
    std::size_t mDisplay = 8;
    std::size_t mLabel = 8;
    // A parameter's name (effGetParamName): the extended size every host provides.
    std::size_t mParamName = 32;
    // A program's name (effGetProgramName, effGetProgramNameIndexed).
    std::size_t mProgramName = 24;

    // The room of the host whose product string (audioMasterGetProductString) this is.
    static Vst2TextRoom ForHost(std::string_view product);
};

} // namespace Norvane::WrapperLib
