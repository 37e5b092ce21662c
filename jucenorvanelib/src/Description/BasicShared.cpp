/*
 * Decides how string constants in a text are resolved: a syntax version above 1 switches later
 * ResolveConstants calls from plain name substitution to explicit references.
 */
#include "Description/BasicShared.h"

#include <XMLUtils.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

std::string BasicShared::ResolveConstants(std::string_view text) const
{
    if (mUseConstantReferences)
        return stlutils::ExpandConstants(text, mConstants);
    return XMLUtils::ResolveStringConstants(text, mConstants);
}

void BasicShared::SetSyntaxVersion(std::int32_t version)
{
    mSyntaxVersion = version;
    mUseConstantReferences = version > 1;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
