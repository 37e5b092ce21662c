#pragma once

#include "Graphics/IComponentFX.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ISharedContext;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Graphics {

class IFxOwner;

// A widget's effects in painting order (within each layer).
//
// Thread: the message thread.
class ComponentFXStack : public std::vector<std::unique_ptr<IComponentFX>>
{
public:
    // The effects declared by fx1, fx2, ... (node first, then style) on owner; the list stops at
    // the first empty or absent number. Null when fx1 declares nothing. An unknown kind throws
    // CException and nothing is kept.
    static std::unique_ptr<ComponentFXStack> CreateFromXML(IFxOwner& owner,
                                                           const rapidxml::xml_node<>* node,
                                                           const rapidxml::xml_node<>* style,
                                                           const DeclarativeUI::ISharedContext& shared);
    // Appends copies of source's effects, made on target, to target's list; kinds it does not
    // know are logged and passed over.
    static void CopyTo(const ComponentFXStack& source, IFxOwner& target);
};

} // namespace Norvane::JuceNorvaneLib::Graphics
