#pragma once

#include "Widgets/CablesKeyboards/CableJack.h"
#include "Widgets/CablesKeyboards/StackableCableIO.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The socket of one patch source ("cableoutput"): the value name by which the inputs' parameters
// refer to it ("out-target", required, read from the element alone) and the colour of the cables
// leaving it (transparent by default, so a description must give one for the cables to show).
//
// Thread: the message thread only.
class CableOutput : public CableJack
{
public:
    CableOutput(const std::string& name, std::string outTarget, std::uint32_t cableColour);
    ~CableOutput() override;

    static std::unique_ptr<CableOutput> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    const std::string& GetOutTarget() const { return mOutTarget; }
    std::uint32_t GetCableColour() const { return mCableColour; }

protected:
    static std::string ReadOutTarget(const rapidxml::xml_node<>& node, const std::string& name,
                                     DeclarativeUI::SShared& shared);
    // "cable-color" (node, then style), or the default.
    static std::uint32_t ReadColour(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared,
                                    const char* attribute, std::uint32_t fallback);

private:
    std::string mOutTarget;
    std::uint32_t mCableColour;
};

// An output that takes up to "stack-max" cables (an expression, default 1) and draws a ring while
// highlighted ("stackable_cableoutput").
class StackableCableOutput : public CableOutput, public IStackableCableIO
{
public:
    StackableCableOutput(const std::string& name, std::string outTarget, std::uint32_t cableColour, int stackMax);

    static std::unique_ptr<StackableCableOutput> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    // The stack position of the new cable, from 0.
    int AddCable() override { return mNbCables++; }
    void RemoveCable() override;
    bool CanAddCable() const override { return mNbCables < mStackMax; }
    int GetNbCables() const override { return mNbCables; }

    void PaintBackground(juce::Graphics& g) override { PaintRing(g, getWidth(), getHeight()); }
    void SetJackHighlighted(bool on) override
    {
        CableOutput::SetJackHighlighted(on);
        SetHighlighted(on);
    }

private:
    int mNbCables = 0;
    int mStackMax;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
