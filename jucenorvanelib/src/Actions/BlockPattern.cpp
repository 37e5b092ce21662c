#include "Actions/BlockPattern.h"

#include "CException.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

ScopedBlockMacro::ScopedBlockMacro(DUI::SShared& shared, std::string value) : mShared(shared)
{
    Set(std::move(value));
}

ScopedBlockMacro::~ScopedBlockMacro()
{
    mShared.mConstants.erase(std::string(kBlockMacro));
}

void ScopedBlockMacro::Set(std::string value)
{
    mShared.mConstants[std::string(kBlockMacro)] = std::move(value);
}

std::string BlockMacroText(const DUI::SShared& shared)
{
    return shared.mSyntaxVersion == 1 ? std::string(kBlockMacro) : "${" + std::string(kBlockMacro) + "}";
}

std::string ParameterNameOf(const DUI::SShared& shared, std::uint32_t id)
{
    if (shared.mControllerGenerator == nullptr)
        return {};
    const auto controller = shared.mControllerGenerator->CreateParameterController(id, nullptr, nullptr);
    return controller != nullptr ? controller->GetName() : std::string();
}

namespace {

const char* PatternSourceOf(const BlockPatternRequest& request)
{
    return request.mSource != nullptr ? request.mSource : __FILE__;
}

void CheckMacroCount(const BlockPatternRequest& request)
{
    const std::string name(request.mActionName);
    const auto first = request.mPattern.find(kBlockMacro);
    if (first == std::string_view::npos)
        throw CException(name + ": block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to "
                                "compute the block size.",
                         PatternSourceOf(request), __LINE__);
    if (request.mPattern.find(kBlockMacro, first + 1) != std::string_view::npos)
        throw CException(name + ": block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE.",
                         PatternSourceOf(request), __LINE__);
}

std::uint32_t IdOf(const BlockPatternRequest& request, DUI::SShared& shared, const std::string& paramName)
{
    bool internal = false;
    return DUI::ResolveParamId(std::string(request.mActionName), shared, paramName, internal);
}

} // namespace

BlockPattern ReadBlockPattern(const BlockPatternRequest& request, DUI::SShared& shared)
{
    const std::string name(request.mActionName);
    CheckMacroCount(request);
    if (shared.mConstants.contains(kBlockMacro))
        throw CException(name + ": macro BLOCK_IDX is already defined. Can't use " + std::string(request.mActionTag) +
                             " :(",
                         PatternSourceOf(request), __LINE__);
    std::string firstName, secondName;
    BlockPattern block;
    {
        ScopedBlockMacro macro(shared, std::string(1, request.mFirstIndex));
        firstName = shared.ResolveConstants(request.mPattern);
        macro.Set(std::string(1, request.mSecondIndex));
        secondName = shared.ResolveConstants(request.mPattern);
        // The macro stands for itself, so that the other constants resolve around it.
        macro.Set(BlockMacroText(shared));
        block.mTemplate = shared.ResolveConstants(request.mPattern);
    }
    const std::uint32_t first = IdOf(request, shared, firstName);
    const std::uint32_t second = IdOf(request, shared, secondName);
    if (first >= second)
        throw CException(name + ": bad parameter. '" + firstName + "' is greater than '" + secondName + "'",
                         PatternSourceOf(request), __LINE__);
    block.mFirstId = first;
    block.mSize = second - first;
    if (request.mCheckBoundary)
    {
        const auto position = block.mTemplate.find(BlockMacroText(shared));
        const std::string lastOfFirst = ParameterNameOf(shared, second - 1);
        const bool inside = position != std::string::npos && position < lastOfFirst.size() &&
                            lastOfFirst[position] == request.mFirstIndex;
        if (!inside)
            throw CException(name + ": block-start-param '" + std::string(request.mPattern) +
                                 "' is not the first param of the block. There's at least one parameter before: '" +
                                 ParameterNameOf(shared, first - 1) + "'",
                             PatternSourceOf(request), __LINE__);
    }
    return block;
}

} // namespace Norvane::JuceNorvaneLib::Actions
