/*
 * Stacks the text and image blocks of a tour step into one column and draws them. SetBlocks stores
 * the blocks and LayoutBlocks measures them at the present width and scale, filling mBounds and
 * setting the component's height. Painting pairs mBlocks and mBounds by index, so a change to the
 * blocks, the width or the scale needs a new layout before the drawing is right.
 */
#include "Widgets/Tutorials/TutoTextDisplay.h"
#include "LookAndFeel/SharedImages.h"

#include "DeclarativeUI/Builder/SShared.h"

#include <filesystem>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

TutoTextDisplay::TutoTextDisplay(const std::string& name, TutoTextStyles styles, std::string resourcesFolder)
    : SmartComponent(name), mStyles(std::move(styles)), mResourcesFolder(std::move(resourcesFolder))
{
    // Neither this component nor its children take mouse events, so these reach whatever lies
    // behind the text.
    setInterceptsMouseClicks(false, false);
}

std::unique_ptr<TutoTextDisplay> TutoTextDisplay::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    // The false leaves "text-x" unread, since the blocks start at x 0 and span the full width.
    return std::make_unique<TutoTextDisplay>(name, ReadTextStyles(node, shared, false), shared.mResourcesFolder);
}

void TutoTextDisplay::SetBlocks(std::vector<ScreenText> blocks)
{
    if (blocks.empty())
        return;
    mBlocks = std::move(blocks);
    LayoutBlocks();
}

juce::Image TutoTextDisplay::ImageOf(const std::string& file) const
{
    const auto path = std::filesystem::path(mResourcesFolder) / "bitmap" / "tutorials" / file;
    return LookAndFeel::SharedImages::FromFile(juce::File(path.string()));
}

void TutoTextDisplay::LayoutBlocks()
{
    if (mBlocks.empty())
        return;
    const float s = GetScale();
    const int width = getWidth();
    int y = 0;
    mBounds.clear();
    for (const auto& block : mBlocks)
    {
        // The clamp keeps the array index in range: a style of 14 takes the look of style 10. The
        // image test below compares the raw number instead.
        const auto& style = mStyles[static_cast<std::size_t>(std::clamp(block.style, 0, 10))];
        if (block.style == kStyleImage)
        {
            const juce::Image image = ImageOf(block.text);
            // The height follows from the width: an image of 400 by 200 in a width of 300 gets 200
            // * 300 / 400 = 150. An image that can't be read gets height 0, yet still a rectangle,
            // so the indices of blocks and bounds stay aligned.
            const int h = image.isValid() && image.getWidth() > 0 ? image.getHeight() * width / image.getWidth() : 0;
            mBounds.emplace_back(0, y, width, h);
            y += h;
            continue;
        }
        const juce::String text = style.uppercase ? juce::String(block.text).toUpperCase() : juce::String(block.text);
        // Measured with the same case, font size, width and justification as paint uses; a
        // difference would wrap the lines elsewhere and make blocks overlap.
        const int h = static_cast<int>(TextHeight(text, style.font.withHeight(style.fontSize * s), static_cast<float>(width),
                                                  juce::Justification::horizontallyJustified));
        mBounds.emplace_back(0, y, width, h);
        // For text, textY is the scaled gap below the block: 8 at scale 1.5 adds 12 pixels. Images
        // get no gap.
        y += h + static_cast<int>(style.textY * s);
    }
    SetHeight(y);
    repaint();
}

void TutoTextDisplay::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutBlocks();
}

void TutoTextDisplay::paint(juce::Graphics& g)
{
    SmartComponent::paint(g);
    const float s = GetScale();
    for (std::size_t i = 0; i < mBlocks.size() && i < mBounds.size(); ++i)
    {
        const auto& block = mBlocks[i];
        const auto& style = mStyles[static_cast<std::size_t>(std::clamp(block.style, 0, 10))];
        if (block.style == kStyleImage)
        {
            g.drawImage(ImageOf(block.text), mBounds[i].toFloat());
            continue;
        }
        const juce::String text = style.uppercase ? juce::String(block.text).toUpperCase() : juce::String(block.text);
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText(style.font.withHeight(style.fontSize * s), text, 0.0f,
                                static_cast<float>(mBounds[i].getY()), static_cast<float>(getWidth()),
                                juce::Justification::horizontallyJustified);
        // Placed by its bounding box, whatever the toolkit takes the first line's y for.
        const auto box = glyphs.getBoundingBox(0, -1, true);
        // Shifts the whole run so its box starts at the block's top: a box top of 28 for a block
        // at 40 moves the glyphs down by 12. A count of -1 means all glyphs.
        glyphs.moveRangeOfGlyphs(0, -1, 0.0f, static_cast<float>(mBounds[i].getY()) - box.getY());
        g.setColour(style.colour);
        glyphs.draw(g);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
