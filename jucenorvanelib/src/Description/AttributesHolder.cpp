/*
 * Copies attribute values between two holders by walking the target's map, reading through getters
 * and writing through setters only where the values differ.
 */
#include "Description/AttributesHolder.h"

#include "Description/AttributesMap.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

void AttributesHolder::CopyAttributesFrom(const AttributesHolder& source)
{
    const AttributesMap& own = GetAttributesMap();
    const AttributesMap& theirs = source.GetAttributesMap();
    own.ForEach([&](std::string_view name, const AttributesMap::Attribute& entry) {
        if (entry.flags & AttributesMap::NoCopy)
            return;
        const AttributesMap::Attribute* sourceEntry = &entry;
        if (&own != &theirs)
        {
            // The type must match too, so the comparison and the setter below get the kind this
            // entry declares.
            sourceEntry = theirs.Find(name);
            if (!sourceEntry || sourceEntry->type != entry.type)
                return;
        }
        // May borrow text from source, so it is used up within this visit.
        const AttributeValue value = sourceEntry->getter(source);
        if (!(entry.getter(*this) == value))
            entry.setter(*this, value);
    });
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
