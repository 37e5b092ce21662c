#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The frame around the rows of an on/off grid ("matrixhighlight"): it draws grid lines through the
// cell centres beneath its rows and, while the mouse is over the grid, a column line and a row
// line that follow the mouse across the rows (which report their moves to it).
//
// Thread: the message thread only.
class MatrixHighlight : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Attributes
    {
        std::int32_t columns = 0;
        juce::Colour colour;
        juce::Colour highlightColour;
    };

    // Throws CException for fewer than two columns.
    MatrixHighlight(const std::string& name, const Attributes& attributes);

    static std::unique_ptr<MatrixHighlight> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { mHovered = true; }
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { mHovered = false; }
    void onSmartComponentMouseMove(DeclarativeUI::SmartComponent* row, const juce::MouseEvent& e) override;

    int GetHighlightedColumn() const { return mHighlightedColumn; }
    int GetHighlightedRowY() const { return mHighlightedRowY; }
    bool IsHovered() const { return mHovered; }
    const std::vector<int>& GetColumnX() const { return mColumnX; }
    const std::vector<int>& GetRowY() const { return mRowY; }

private:
    Attributes mAttributes;
    int mNbRows = 0;
    int mHighlightedColumn = 0;
    int mHighlightedRowY = 0;
    bool mHovered = false;
    float mColumnSpacing = 0.0f;
    int mCellSize = 0;
    int mOriginX = 0;
    int mHalfCell = 0;
    std::vector<int> mColumnX;
    std::vector<int> mRowY;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
