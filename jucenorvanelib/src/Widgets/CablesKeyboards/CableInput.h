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

// The socket of one patch destination ("cableinput"): the discrete parameter whose value names the
// source feeding it, the value index that unplugs it and the one of its default connection. The
// jack only holds these; the cable manager above it binds it by name and handles its gestures.
//
// Thread: the message thread only.
class CableInput : public CableJack
{
public:
    struct Settings
    {
        std::uint32_t mParamId = 0xFFFFFFFFu;
        // -1: the manager's own none index is used.
        int mNoneIndex = -1;
        // -1: the input has no default connection to offer.
        int mBypassIndex = -1;
    };

    CableInput(const std::string& name, const Settings& settings);
    ~CableInput() override;

    static std::unique_ptr<CableInput> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    std::uint32_t GetParamId() const { return mSettings.mParamId; }
    int GetNoneIndex() const { return mSettings.mNoneIndex; }
    int GetBypassIndex() const { return mSettings.mBypassIndex; }

protected:
    // The "param", "none-index" and "bypass-index" attributes (node, then style).
    static Settings ReadSettings(const rapidxml::xml_node<>& node, const std::string& name,
                                 DeclarativeUI::SShared& shared, std::uint32_t* secondParamId);

private:
    Settings mSettings;
};

// An input that holds one cable at most and draws a ring while highlighted
// ("stackable_cableinput"); its "param" names two parameters.
class StackableCableInput : public CableInput, public IStackableCableIO
{
public:
    StackableCableInput(const std::string& name, const Settings& settings, std::uint32_t secondParamId);

    static std::unique_ptr<StackableCableInput> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    int AddCable() override;
    void RemoveCable() override { mIsFree = true; }
    bool CanAddCable() const override { return mIsFree; }
    int GetNbCables() const override { return mIsFree ? 0 : 1; }
    std::uint32_t GetSecondParamId() const { return mSecondParamId; }

    void PaintBackground(juce::Graphics& g) override { PaintRing(g, getWidth(), getHeight()); }
    void SetJackHighlighted(bool on) override
    {
        CableInput::SetJackHighlighted(on);
        SetHighlighted(on);
    }

private:
    bool mIsFree = true;
    std::uint32_t mSecondParamId;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
