#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// One row of an on/off grid such as a modulation matrix ("matrixline"): the bound parameter's
// value, in the parameter's own unit, is a set of bits, bit i the cell of column i. Each column of
// the mask shows its "on" or "off" image; a click toggles the cell's bit as one edit.
//
// The bit set is read and written as the parameter's plain value, so a parameter must reach
// 2^(highest column + 1) - 1; the normalised value could hold bit 0 only.
//
// Thread: the message thread only.
class MatrixLine : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kMinColumns = 2;
    static constexpr int kMaxColumns = 24;

    struct Options
    {
        std::int32_t nbColumns = 24;
        std::uint32_t mask = 0;
        bool mouseToParent = true;
    };

    MatrixLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               std::uint32_t paramId, const Options& options);

    // Throws CException for a column count outside 2..24, an image that is nowhere ("Can't find
    // image <path> for matrixline <name>") and a parameter whose range cannot hold the mask's bits.
    static std::unique_ptr<MatrixLine> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    void LayoutChildren() override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    std::uint32_t GetMask() const { return mMask; }
    std::int32_t GetNbColumns() const { return mNbColumns; }
    float GetColumnSpacing() const { return mColumnSpacing; }
    // The bit set the parameter holds now.
    std::uint32_t GetBits();
    // The column a click at x hits (a quarter cell ahead of each cell).
    int ColumnAt(float x) const;

private:
    std::uint32_t mParamId;
    std::uint32_t mMask;
    std::int32_t mNbColumns;
    float mColumnSpacing = 0.0f;
    std::int32_t mCellSize = 0;
    bool mMouseToParent;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
