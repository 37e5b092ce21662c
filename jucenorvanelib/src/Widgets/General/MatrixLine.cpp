/*
 * Paints one row of image cells from the bits of a parameter and flips one bit per click. Create
 * gathers the attributes and images, and the constructor cuts the mask down to the column count.
 * Layout derives the cell size and spacing that painting and hit testing share. The bits are not
 * cached: painting and clicking both read them afresh through the controller, so a parameter
 * change needs no more than a repaint.
 */
#include "Widgets/General/MatrixLine.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/EditGesture.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <xml_tools.h>

#include <bit>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kOnKey = "img-on";
constexpr const char* kOffKey = "img-off";

void StoreImage(MatrixLine& line, const char* key, const std::string& path)
{
    // An empty path means that no image was configured for this state; painting then leaves such
    // cells blank. A path that was given but can't be loaded is an error.
    if (path.empty())
        return;
    const std::string resolved = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(path);
    if (!line.SetImagePath(key, resolved))
        NORVANE_THROW("Can't find image " + path + " for matrixline " + line.getName().toStdString());
}

} // namespace

MatrixLine::MatrixLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::uint32_t paramId, const Options& options)
    : SmartComponent(name)
    , IViewControlled(generator, {paramId}, this)
    , mParamId(paramId)
    , mNbColumns(options.nbColumns)
    , mMouseToParent(options.mouseToParent)
{
    // Must come before the shift below, which is undefined for a negative count or one of 32 and
    // more. Two columns keep the spacing's divisor above zero, and 24 bits are as many as a float
    // holds exactly (up to 16777215).
    if (mNbColumns < kMinColumns || mNbColumns > kMaxColumns)
        NORVANE_THROW("matrixline " + name + ": nb-column must lie between 2 and 24");
    // Drops mask bits beyond the last column: 0xFF with 4 columns becomes 0x0F.
    mMask = options.mask & ((1u << static_cast<unsigned>(mNbColumns)) - 1u);
}

std::unique_ptr<MatrixLine> MatrixLine::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    std::string onPath;
    std::string offPath;
    if (XMLUtils::FindAttributeOrStyle("img-path", &node, style) != nullptr)
    {
        const std::string prefix = XMLUtils::GetStringAttribute(shared, "img-path", &node, style, "");
        // A prefix of "cell" yields "cellOn.png" and "cellOff.png". These serve as fallbacks
        // below, so img-on or img-off can replace either one by itself.
        onPath = prefix + "On.png";
        offPath = prefix + "Off.png";
    }
    onPath = XMLUtils::GetStringAttribute(shared, kOnKey, &node, style, onPath);
    offPath = XMLUtils::GetStringAttribute(shared, kOffKey, &node, style, offPath);

    Options options;
    if (const auto* columns = node.first_attribute("nb-column"))
        options.nbColumns = std::atoi(columns->value());
    if (const auto* mask = XMLUtils::FindAttributeOrStyle("mask", &node, style))
    {
        // Base 0 lets the mask be written in decimal, in hex with 0x, or in octal with a leading
        // 0. A result of 0 is logged and kept, which gives a row without cells.
        options.mask = static_cast<std::uint32_t>(std::strtoul(mask->value(), nullptr, 0));
        if (options.mask == 0)
            ::LogWarning("description", std::string("unknown mask :") + mask->value());
    }
    if (const auto* toParent = XMLUtils::FindAttributeOrStyle("mouse-to-parent", &node, style))
        options.mouseToParent = ParseXmlBool(toParent->value(), name, "mouse-to-parent");

    auto line = std::make_unique<MatrixLine>(name, parameters.mGenerator, parameters.mParamId, options);
    StoreImage(*line, kOnKey, onPath);
    StoreImage(*line, kOffKey, offPath);
    if (line->HasController() && line->mMask != 0)
    {
        const auto& mapping = line->GetParameterController(kCurrent)->GetValueMapping();
        // The highest mask bit decides, not the number of cells: mask 0b101 has two cells but a
        // bit width of 3, so the range must span 7. The constructor has already trimmed the mask,
        // so bits past the last column don't count.
        const double needed = std::exp2(std::bit_width(line->mMask)) - 1.0;
        if (std::abs(static_cast<double>(mapping.GetMax()) - mapping.GetMin()) < needed)
            NORVANE_THROW("matrixline " + name + ": the parameter cannot hold " + std::to_string(std::bit_width(line->mMask))
                          + " bits");
    }
    return line;
}

std::uint32_t MatrixLine::GetBits()
{
    if (!HasController())
        return 0;
    const float plain = GetParameterController(static_cast<int>(mParamId))->GetPlainValue();
    // Rounding keeps a value such as 4.9999 from losing a bit: it becomes 5, bits 0 and 2.
    // Negative values become 0 instead of wrapping to a large unsigned number.
    return plain <= 0.0f ? 0u : static_cast<std::uint32_t>(std::lround(plain));
}

void MatrixLine::LayoutChildren()
{
    mCellSize = getHeight();
    // The spacing runs from one cell's left edge to the next. 240 wide, 24 high and 10 columns
    // give (240 - 24) / 9 = 24, so the cells touch.
    mColumnSpacing = static_cast<float>(getWidth() - 2 * (getHeight() / 2)) / static_cast<float>(mNbColumns - 1);
    OnParamValueChanged(0);
}

void MatrixLine::UpdateAfterChildrenLoading()
{
    if (!mMouseToParent)
        return;
    // Registers the direct parent, for example a MatrixHighlight, to hear of this row's mouse
    // events. Any other kind of parent is left alone.
    if (auto* parent = dynamic_cast<DeclarativeUI::ISmartComponentListener*>(getParentComponent()))
        AddListener(parent);
}

void MatrixLine::PaintBackground(juce::Graphics& g)
{
    const std::uint32_t bits = GetBits();
    const juce::Image on = GetImage(kOnKey);
    const juce::Image off = GetImage(kOffKey);
    for (int i = 0; i < mNbColumns; ++i)
    {
        if ((mMask & (1u << i)) == 0)
            continue;
        const int x = static_cast<int>(static_cast<float>(i) * mColumnSpacing);
        const juce::Image& image = (bits & (1u << i)) != 0 ? on : off;
        if (!image.isValid())
            continue;
        // With an odd height the halving above can push the last cell one pixel over the edge. At
        // 100 wide, 25 high and 2 columns it starts at 76 and is squeezed to 24.
        const int w = x + mCellSize > getWidth() ? getWidth() - x : mCellSize;
        g.drawImage(image, x, 0, w, mCellSize, 0, 0, image.getWidth(), image.getHeight());
    }
}

void MatrixLine::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    repaint();
}

int MatrixLine::ColumnAt(float x) const
{
    // Written as a negation so that it also catches NaN. Before the first layout the spacing is 0
    // and there is no column to hit.
    if (!(mColumnSpacing > 0.0f))
        return -1;
    // With cells of 24 and a spacing of 24, x = 18 gives (6 + 18) / 24 = 1. The result may lie
    // past the last column; mouseDown's mask test rejects that.
    return static_cast<int>(static_cast<float>(mCellSize / 4 + static_cast<int>(x)) / mColumnSpacing);
}

void MatrixLine::mouseDown(const juce::MouseEvent& e)
{
    const int column = ColumnAt(e.position.x);
    // The range test comes first because the shift needs a column from 0 to 31. The mask test then
    // rejects gaps between cells and columns past the end.
    if (column >= 0 && column < 32 && (mMask & (1u << column)) != 0 && HasController() && isEnabled())
    {
        DeclarativeUI::IParameterController& controller = *GetParameterController(static_cast<int>(mParamId));
        // Flips one bit of the whole set: 5 with a click on column 1 becomes 7. Bits outside the
        // mask are carried over unchanged.
        const std::uint32_t bits = GetBits() ^ (1u << column);
        EditGesture gesture(controller);
        SetNotifiedParamsValue(true, controller.GetValueMapping().PlainToNormalized(static_cast<float>(bits)));
    }
    SmartComponent::mouseDown(e);
}

void MatrixLine::mouseEnter(const juce::MouseEvent& e)
{
    // With mouse-to-parent off, the hover events stop here and don't reach the base class.
    if (mMouseToParent)
        SmartComponent::mouseEnter(e);
}

void MatrixLine::mouseExit(const juce::MouseEvent& e)
{
    if (mMouseToParent)
        SmartComponent::mouseExit(e);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
