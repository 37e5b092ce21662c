#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Locates one repeated parameter block from a parameter-name pattern that holds the macro
// "BLOCK_IDX" once: the pattern is resolved with the macro set to the first and then to the second
// block's index, and the gap between the two parameter ids is the block size. The macro exists in
// the build context only while one pattern is read.
struct BlockPatternRequest
{
    std::string_view mPattern;
    // Starts every error text.
    std::string_view mActionName;
    // The action's tag, named in the error for a macro that is already defined.
    std::string_view mActionTag;
    char mFirstIndex = '1';
    char mSecondIndex = '2';
    // Whether the last parameter of the first block must still carry the first index where the
    // macro stands (so that the pattern names a block's first parameter).
    bool mCheckBoundary = true;
    // The source the errors name: the asking action's file where it names one, else this reader's.
    const char* mSource = nullptr;
};

struct BlockPattern
{
    std::uint32_t mFirstId = 0;
    std::uint32_t mSize = 0;
    // The pattern with every constant but the macro resolved.
    std::string mTemplate;
};

// Throws CException with the texts of the block actions for a pattern without the macro or with
// it twice, for an already defined macro, for a second parameter that does not follow the first
// and for a pattern that is not a block's first parameter.
BlockPattern ReadBlockPattern(const BlockPatternRequest& request, DeclarativeUI::SShared& shared);

// Sets "BLOCK_IDX" for the lifetime of the scope (and takes it away again, also on a throw).
class ScopedBlockMacro
{
public:
    ScopedBlockMacro(DeclarativeUI::SShared& shared, std::string value);
    ~ScopedBlockMacro();
    ScopedBlockMacro(const ScopedBlockMacro&) = delete;
    ScopedBlockMacro& operator=(const ScopedBlockMacro&) = delete;

    void Set(std::string value);

private:
    DeclarativeUI::SShared& mShared;
};

inline constexpr std::string_view kBlockMacro = "BLOCK_IDX";

// The macro as the description writes it: bare in syntax version 1, as a reference above.
std::string BlockMacroText(const DeclarativeUI::SShared& shared);

// The name of parameter id through the context's controller generator; empty without one.
std::string ParameterNameOf(const DeclarativeUI::SShared& shared, std::uint32_t id);

} // namespace Norvane::JuceNorvaneLib::Actions
