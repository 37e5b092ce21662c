#pragma once

// The delete control a removable row shows while the pointer is over it: the declared item's child
// "<item>_DeleteIcon" gives its place and look, drawn once from that child and shared by every row.
//
// Thread: the message thread only.

#include "DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

struct MCBDeleteIconLook
{
    juce::Rectangle<int> mBounds;
    juce::Image mPicture;
};

class MCBDeleteIcon : public DeclarativeUI::SmartComponent
{
public:
    MCBDeleteIcon(const std::string& name, std::shared_ptr<const MCBDeleteIconLook> look)
        : SmartComponent(name), mLook(std::move(look))
    {
        setBounds(mLook->mBounds);
    }
    void paint(juce::Graphics& g) override
    {
        g.drawImage(mLook->mPicture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

private:
    std::shared_ptr<const MCBDeleteIconLook> mLook;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
