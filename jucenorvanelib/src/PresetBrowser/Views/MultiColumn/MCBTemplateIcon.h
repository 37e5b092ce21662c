#pragma once

// An icon a row clones from a child of the declared item: "<item>_DeleteIcon", the delete control a
// removable row shows while the pointer is over it, and "<item>_SubMenuIcon", the mark of a folder
// whose content opens in the next column. The child gives the place and look, drawn once from it and
// shared by every row.
//
// Thread: the message thread only.

#include "DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

struct MCBTemplateIconLook
{
    juce::Rectangle<int> mBounds;
    juce::Image mPicture;
};

class MCBTemplateIcon : public DeclarativeUI::SmartComponent
{
public:
    MCBTemplateIcon(const std::string& name, std::shared_ptr<const MCBTemplateIconLook> look)
        : SmartComponent(name), mLook(std::move(look))
    {
        setBounds(mLook->mBounds);
    }
    void paint(juce::Graphics& g) override
    {
        g.drawImage(mLook->mPicture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

private:
    std::shared_ptr<const MCBTemplateIconLook> mLook;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
