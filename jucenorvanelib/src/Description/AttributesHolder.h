#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class AttributesMap;

// The base of every object that exposes named attributes (drawables, and through them every
// widget). Message thread only: getters and setters touch user-interface objects.
class AttributesHolder
{
public:
    virtual ~AttributesHolder() = default;

    // The class's map, built on first use and kept for the life of the process.
    virtual const AttributesMap& GetAttributesMap() const = 0;

    // Copies the values of source's attributes into this holder: with the same map, every entry
    // without NoCopy; with another map, only the names both maps have with the same type. A setter
    // is called only where the value differs. A getter's or setter's exception propagates and
    // leaves what was already copied in place.
    void CopyAttributesFrom(const AttributesHolder& source);

protected:
    AttributesHolder() = default;
    AttributesHolder(const AttributesHolder&) = default;
    AttributesHolder& operator=(const AttributesHolder&) = default;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
