#pragma once

#include "CSingleton.h"
#include "Preset/IBoundListener.h"
#include "math/mapping/PotardMappingHolder.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// The parameters of the library when it runs without the plug-in: one record per registered id,
// and one default record that answers for every other id.
class BasicParametersDescriptors : public CSingleton<BasicParametersDescriptors>
{
public:
    struct Descriptor
    {
        std::string mName;
        std::string mShortName;
        float mValue = 0.0f;
        // The data block of a data parameter; none when the parameter holds no bytes.
        std::optional<std::string> mData;
        bool mHoldsData = false;
        int mIntProperty = 0;
        std::vector<std::string> mValueNames;
        bool mStepped = false;
        // The parameter may be reset to its default value.
        bool mResettable = false;
        float mDefaultValue = 0.0f;
        std::string mDescription;
        std::string mUnit;
        // Inversion, range and whether the mapping already gives plain values live in the holder.
        MappingTools::PotardMappingHolder mMapping;
        // The widgets bound to the parameter; each is kept once.
        std::set<IBoundListener*> mListeners;
    };

    // The record of a registered id, or null.
    Descriptor* Find(std::uint32_t id)
    {
        const auto found = mDescriptors.find(id);
        return found == mDescriptors.end() ? nullptr : &found->second;
    }
    // The record of the id, or the default record.
    const Descriptor& Get(std::uint32_t id)
    {
        const Descriptor* found = Find(id);
        return found ? *found : mDefault;
    }

    std::map<std::uint32_t, Descriptor> mDescriptors;
    Descriptor mDefault;
};

} // namespace Norvane::JuceNorvaneLib
