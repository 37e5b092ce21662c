#pragma once

#include "DeclarativeUI/ISharedContext.h"

#include <math/ArithmeticExpression.h>
#include <rapidxml/rapidxml.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SmartComponent;

// Places a component (a popup, a drop-down panel) next to or over a reference component that may
// sit anywhere in the interface. The result is kept as fractions of the placed component's parent
// so that the placement follows resizing.
//
// Alignment: bits 0-2 the vertical rule, bits 3-5 the horizontal one (0 centres); 128 means none.
//
// Thread: the message thread.
class ReferencePosition
{
public:
    static constexpr int kNoAlignment = 128;

    virtual ~ReferencePosition() = default;

    // Reads "rf-x", "rf-y", "rf-alignment", "rf-padding-alignment", "rf-change-comp-pos" (and their
    // older names, with a warning). Malformed input throws Norvane::CException.
    void ParseFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                      const std::string& componentName, const ISharedContext& context,
                      const ConstantsHashMap& numbers);
    // Computes and checks the position of component (which has a parent) from the current
    // reference, and stores it as fractions of the parent's size. A parent without area leaves
    // everything unchanged: fractions of it would be NaN bounds.
    void InitRefPosition(const SmartComponent& component);
    // x and y from the reference, the alignment and the paddings, clamped into the parent.
    void ApplyAlignment(const SmartComponent& component);

    // Alignment text ("C", "TO", "TOLI", "CLO"...) to its bit field; "0" is no alignment.
    static int ParseAlignment(const std::string& text);

    bool mChangeComponentPosition = true;
    std::unordered_map<std::string, juce::Component*> mReferences;
    std::string mReferenceName;
    int mAlignment = kNoAlignment;
    int mHorizontalPadding = 0;
    int mVerticalPadding = 0;
    float mX = -1.0f;
    float mY = -1.0f;
    std::vector<std::string> mReferenceNames;
    bool mExplicitPosition = false;

private:
    const juce::Component* FindReference() const;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
