#pragma once

// The steps of reading one "param" element, shared by the files that implement them.

#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ParamAttributes.h"

#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// Everything a step of the param reader looks at, and the descriptor it fills.
struct ParamReadState
{
    const rapidxml::xml_node<>* mNode;
    const ParamAttributes& mAttributes;
    ContentLoader::SPredefinedInfo& mInfo;
    const ParamParsingFlags& mFlags;
    const std::string& mFullName;
    ParameterDescriptor& mDescriptor;

    bool Has(ParamAttribute which) const { return mAttributes.Has(which); }
    std::string_view Text(ParamAttribute which) const { return mAttributes.Text(which); }
    // "0"/"false" or "1"/"true"; errors name the attribute and the parameter.
    bool Bool(ParamAttribute which) const;
    // The same, where the text may also name a constant that evaluates to 0 or 1.
    bool BoolWithConstants(ParamAttribute which) const;
    double Expression(ParamAttribute which) const;
    // Throws the required-attribute error (context as given) when the attribute is absent.
    void Require(ParamAttribute which, std::string_view context = {}) const;
};

namespace ParamReading {

void ReadValueKind(ParamReadState& state);
void ReadMidiAssignment(ParamReadState& state);
void ReadMappingRoles(ParamReadState& state);
void ReadKnobMapping(ParamReadState& state);
void ReadDefaults(ParamReadState& state);
void ReadHostFlags(ParamReadState& state);
void ReadStorageFlags(ParamReadState& state);
void ReadAudioSampleAndRpn(ParamReadState& state);
void ReadRealtimeFlags(ParamReadState& state);

// The knob position of a value given in the mapping's own unit.
float MappedToNormalized(const MappingTools::PotardMappingHolder& mapping, float mappedValue);

} // namespace ParamReading

} // namespace Norvane::WrapperLib
