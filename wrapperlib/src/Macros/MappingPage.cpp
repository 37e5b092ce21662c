/*
 * Gives a mapping page its construction and move operations. Both moves go through TakeContainers,
 * which takes over the contents and leaves the source with empty containers.
 */
#include "Macros/MappingPage.h"

namespace Norvane::WrapperLib {

MappingPage::MappingPage()
{
    mSources.max_load_factor(1.0f);
    mDestinationParams.max_load_factor(1.0f);
}

MappingPage::MappingPage(MappingPage&& other) noexcept
{
    TakeContainers(other);
}

MappingPage& MappingPage::operator=(MappingPage&& other) noexcept
{
    // Without this test a self-move would end with the page clearing its own containers.
    if (this != &other)
        TakeContainers(other);
    return *this;
}

void MappingPage::TakeContainers(MappingPage& other) noexcept
{
    mPageIndex = other.mPageIndex;
    mInstrumentIndex = other.mInstrumentIndex;
    mTabButtonHeld = other.mTabButtonHeld;
    mGroups = std::move(other.mGroups);
    mMacroParamIds = std::move(other.mMacroParamIds);
    mMacroNameParamIds = std::move(other.mMacroNameParamIds);
    mMacroNames = std::move(other.mMacroNames);
    mSources = std::move(other.mSources);
    mParamSelectors = std::move(other.mParamSelectors);
    mListenedIds = std::move(other.mListenedIds);
    mDestinationParams = std::move(other.mDestinationParams);
    // A moved-from container is valid but its content is unspecified, hence the explicit clearing.
    // The indexes and the button flag of the source keep their values.
    other.mGroups.clear();
    other.mMacroParamIds.clear();
    other.mMacroNameParamIds.clear();
    other.mMacroNames.clear();
    other.mSources.clear();
    other.mParamSelectors.clear();
    other.mListenedIds.clear();
    other.mDestinationParams.clear();
}

} // namespace Norvane::WrapperLib
