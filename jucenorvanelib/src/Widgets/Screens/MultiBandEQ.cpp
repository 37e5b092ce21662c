/*
 * Shows the combined response of several equaliser bands over a frequency grid and lets the user
 * edit each band by a draggable point. A band and its point share one index in two parallel
 * vectors. Layout builds a table with one frequency per pixel column, gives it to the bands,
 * multiplies their responses into one curve and places the points; painting only reads the result.
 * A band that changes reports back through OnBandChanged, which redoes the sum and moves its
 * point. Pressing a point opens an edit on its band, dragging writes to that band and releasing
 * closes the edit.
 */
#include "Widgets/Screens/MultiBandEQ.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Visualizers/VisualizerColours.h"

#include <CException.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kMultiBandSource = "widgets/MultiBandEQ";
// The axis is kept in decimal logarithms: it starts at 10^1 = 10 Hz and spans 3.4771 decades,
// which ends it at 30000 Hz. LayoutChildren and PlacePoint both rely on these two values, one for
// each direction.
constexpr float kMultiBandLogMin = 1.0f;
constexpr float kMultiBandLogSpan = 3.4771214f;

// Being noreturn lets MultiBandType end on a call to it without a return value. The line in the
// exception is the one in this helper, whoever calls it, so the text has to tell the cases apart.
[[noreturn]] void RefuseMultiBand(const std::string& text)
{
    throw CException(text, kMultiBandSource, __LINE__);
}

MultiBandEQBand::Type MultiBandType(const std::string& text)
{
    // The match is exact, including upper and lower case; other text ends in an exception.
    constexpr std::array<std::pair<std::string_view, MultiBandEQBand::Type>, 3> kTypes = {{
        {"LowShelf", MultiBandEQBand::Type::LowShelf},
        {"HiShelf", MultiBandEQBand::Type::HiShelf},
        {"Peak", MultiBandEQBand::Type::Peak},
    }};
    for (const auto& [name, type] : kTypes)
        if (text == name)
            return type;
    RefuseMultiBand("[MultiBandEQ] Unknown band type : " + text + ".");
}

MultiBandEQBand::Ids MultiBandIds(const DeclarativeUI::SParameterAttribute& p)
{
    // The order must match the band's Role enum, since the position found here is used as the
    // index into ids.
    constexpr std::array<std::string_view, MultiBandEQBand::RoleCount> kRoles = {"Freq", "Gain", "Q", "Active",
                                                                                "FreqControl"};
    if (p.mParamIds.size() > MultiBandEQBand::RoleCount)
        RefuseMultiBand("[MultiBandEQ] Too many parameters for a band.");
    MultiBandEQBand::Ids ids;
    ids.fill(MultiBandEQBand::kNoParam);
    // Stops at the shorter of the two lists. A name that is no role is passed over, and if a role
    // is named twice the last id stays.
    for (std::size_t i = 0; i < p.mParamIds.size() && i < p.mParamNames.size(); ++i)
    {
        const auto role = std::find(kRoles.begin(), kRoles.end(), p.mParamNames[i]);
        if (role != kRoles.end())
            ids[static_cast<std::size_t>(role - kRoles.begin())] = p.mParamIds[i];
    }
    // Freq and Gain are required. Q, Active and FreqControl may be left out and then stay
    // kNoParam.
    if (ids[MultiBandEQBand::Freq] == MultiBandEQBand::kNoParam)
        RefuseMultiBand("[MultiBandEQ] Unable to find mandatory parameter(s) : Freq.");
    if (ids[MultiBandEQBand::Gain] == MultiBandEQBand::kNoParam)
        RefuseMultiBand("[MultiBandEQ] Unable to find mandatory parameter(s) : Gain.");
    return ids;
}

bool IsMultiBandQGesture(const juce::MouseEvent& e)
{
    // Ctrl with the left button counts as a Q gesture too, so OnPointDragged has to rule this out
    // before it moves a point.
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

} // namespace

MultiBandEQ::MultiBandEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const DeclarativeUI::ParamAttributesWithExpectedNames& parameters)
    : SmartComponent(name), IViewControlledWithParamList(generator, parameters)
{
}

MultiBandEQ::~MultiBandEQ()
{
    // The host's edits of a drag still open end before the bands go.
    for (auto& band : mBands)
        band->EndAction();
}

std::unique_ptr<MultiBandEQ> MultiBandEQ::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    // The order of the expected names gives the positions that GetParamIdFromIdx is later asked
    // for as EditedBand and Scale.
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"EditedBand", "Scale"}};
    auto eq = std::make_unique<MultiBandEQ>(name, parameters.mAttributes.mGenerator, parameters);
    const NodeAttributes a(node, shared);
    const NodeAttributes own(node, shared, true);
    // An attribute that is absent keeps the default already in mLooks.
    eq->mLooks.mGrid = own.Colour("grid-color").value_or(eq->mLooks.mGrid);
    eq->mLooks.mLineThickness = static_cast<float>(a.Number("line-thickness", eq->mLooks.mLineThickness));
    eq->mLooks.mPrettyAlpha = static_cast<float>(a.Number("pretty-alpha-amount", eq->mLooks.mPrettyAlpha));
    eq->mLooks.mAlpha = a.Colour("alpha-color").value_or(eq->mLooks.mAlpha);
    // The point style has to be complete before the loop below, because AddBand applies it to each
    // point as it creates it.
    eq->ReadPointAttributes(node, shared);
    std::size_t index = 0;
    // index counts the band elements in document order and stays equal to the position AddBand
    // gives the band, which OnBandChanged relies on.
    for (const rapidxml::xml_node<>* child = node.first_node("band"); child != nullptr;
         child = child->next_sibling("band"), ++index)
    {
        const NodeAttributes b(*child, shared, true);
        if (!b.Has("type"))
            throw CException("Attribute (type) required not defined", kMultiBandSource, __LINE__);
        const DeclarativeUI::SParameterAttribute p = DeclarativeUI::ReadParametersAttributes(child, name, shared, "param");
        const MultiBandEQBand::DefaultMappings defaults{b.Bool("default-freq-mapping", false),
                                                        b.Bool("default-gain-mapping", false),
                                                        b.Bool("default-q-mapping", false)};
        eq->AddBand(std::make_unique<MultiBandEQBand>(eq.get(), MultiBandType(b.Text("type")), index, p.mGenerator,
                                                      MultiBandIds(p), defaults));
    }
    // EditedBand is optional. When given, its discrete index is used directly as a band index, so
    // four bands need a parameter of exactly four values; a mismatch throws and the half-built
    // equaliser is destroyed.
    if (eq->GetParamIdFromIdx(EditedBand) != kNoParam)
    {
        const int values = eq->GetParameterController(static_cast<int>(eq->GetParamIdFromIdx(EditedBand)))
                               ->GetNbDiscreteValues();
        if (values != static_cast<int>(eq->mBands.size()))
            RefuseMultiBand("multibandeq " + name + ": the number of bands (" + std::to_string(eq->mBands.size())
                            + ") must match the number of values in the EditedBand param (" + std::to_string(values)
                            + ").");
    }
    // Shows the selection the parameter already holds, without waiting for its first change.
    eq->MarkSelectedPoint();
    return eq;
}

void MultiBandEQ::AddBand(std::unique_ptr<MultiBandEQBand> band)
{
    // Taken before either vector grows, so it is the position that both the point and the band are
    // about to get.
    const std::size_t index = mBands.size();
    band->SetUndoSystem(mUndo);
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(index), this,
                                                  static_cast<int>(index));
    point->ApplyOwnerStyle(mPointStyle);
    // The point is added hidden; PlacePoint shows it once a layout finds its band active.
    addChildComponent(*point);
    mPoints.push_back(std::move(point));
    mBands.push_back(std::move(band));
}

void MultiBandEQ::SetUndoSystem(ParamListGesture::UndoSystemGetter undo)
{
    // Kept as well as passed on, because AddBand hands it to bands that are added later.
    mUndo = std::move(undo);
    for (auto& band : mBands)
        band->SetUndoSystem(mUndo);
}

bool MultiBandEQ::RegisterSlotImpl(const std::string& name)
{
    // Colour text that does not read as hexadecimal gives transparent white, as every colour slot.
    if (name == "SetPointsColor")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) {
            // Stored in the style too, so that a point created later gets the same colour as those
            // recoloured here.
            mPointStyle.mColour = ColourFromSlotText(text, 0x00FFFFFF);
            for (auto& point : mPoints)
                point->SetColour(mPointStyle.mColour);
        });
    else if (name == "SetAlphaColor")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) {
            // Transparent white is also the value PaintBackground takes as no colour chosen, so
            // unreadable text brings back the foreground colour.
            mLooks.mAlpha = ColourFromSlotText(text, 0x00FFFFFF);
            repaint();
        });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

float MultiBandEQ::ScaleValue()
{
    const std::uint32_t id = GetParamIdFromIdx(Scale);
    // Without a Scale parameter the curve is drawn at its true height. The factor is applied only
    // while painting, so a change needs a repaint but no new curve.
    return id == kNoParam ? 1.0f : GetParameterController(static_cast<int>(id))->GetValue();
}

void MultiBandEQ::OnParamValueChanged(std::uint32_t paramId)
{
    // An optional parameter that was not given has the id kNoParam, so the first test keeps a
    // change carrying that id from matching it.
    if (paramId != kNoParam && paramId == GetParamIdFromIdx(EditedBand))
        MarkSelectedPoint();
    else if (paramId != kNoParam && paramId == GetParamIdFromIdx(Scale))
        repaint();
}

void MultiBandEQ::MarkSelectedPoint()
{
    const std::uint32_t id = GetParamIdFromIdx(EditedBand);
    // With no EditedBand parameter the index is -1, which equals no point, so the loop clears
    // every highlight.
    const int selected =
        id == kNoParam ? -1 : GetParameterController(static_cast<int>(id))->GetDiscreteIndex();
    for (std::size_t j = 0; j < mPoints.size(); ++j)
        mPoints[j]->SetHighlighted(static_cast<int>(j) == selected);
}

float MultiBandEQ::YOfDb(float db) const
{
    // kMaxDb lands on row 0 and kMinDb on the last row; halfway between them, a height of 201
    // gives row 100. The result is not clamped, so levels outside the range fall outside the
    // component.
    return ((kMinDb - db) / (kMaxDb - kMinDb) + 1.0f) * static_cast<float>(getHeight() - 1);
}

void MultiBandEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = std::max(getWidth(), 0);
    mFrequencies.assign(static_cast<std::size_t>(w), kMinHz);
    mCurve.assign(static_cast<std::size_t>(w), 0.0f);
    mMinor.clear();
    mMajor.clear();
    const auto side = static_cast<int>(64.0f * GetCurrentDrawable().GetScaleFactor());
    for (auto& point : mPoints)
    {
        // setSize keeps the top left corner, so the centre is put back afterwards. This matters
        // for the points of inactive bands, which PlacePoint does not move.
        const juce::Point<int> centre = point->getBounds().getCentre();
        point->setSize(side, side);
        point->setCentrePosition(centre);
    }
    float previous = kMinHz;
    float decade = kMinHz;
    int exponent = 1;
    for (int i = 0; i < w; ++i)
    {
        // A width of one pixel would divide by zero, so its single column takes the start of the
        // axis.
        const float a = w > 1 ? std::clamp(static_cast<float>(i) / static_cast<float>(w - 1), 0.0f, 1.0f) : 0.0f;
        // 3.321928 is the base-2 logarithm of 10, so exp2 here yields a power of ten. The middle
        // of the axis gives 10^2.7386, about 548 Hz.
        const float f = std::clamp(std::exp2((kMultiBandLogMin + kMultiBandLogSpan * a) * 3.321928f), kMinHz, kMaxHz);
        mFrequencies[static_cast<std::size_t>(i)] = f;
        // A grid line falls where the whole multiple of the decade changes. With a decade of 100,
        // going from 199 to 201 Hz turns 1 into 2 and marks the column.
        if (std::floor(f / decade) != std::floor(previous / decade))
        {
            mMinor.push_back(static_cast<std::size_t>(i));
            // Going from 998 to 1003 Hz reaches ten times the decade, so the column also becomes a
            // major line and counting goes on in steps of 1000. Major columns are therefore in
            // both lists, which PaintBackground depends on.
            if (f / decade >= 10.0f)
            {
                mMajor.push_back(static_cast<std::size_t>(i));
                ++exponent;
                decade = std::pow(10.0f, static_cast<float>(exponent));
            }
        }
        previous = f;
    }
    // The bands need the new table before they can compute, and the sum needs their responses, so
    // this order has to stay.
    for (auto& band : mBands)
    {
        band->SetFrequencies(mFrequencies);
        band->ComputeResponse(false);
    }
    ComputeSumCurve();
    for (std::size_t b = 0; b < mBands.size(); ++b)
        PlacePoint(b);
}

void MultiBandEQ::ComputeSumCurve()
{
    // Responses are linear factors, so multiplying them adds their decibels: 2.0 and 0.5 cancel to
    // 1.0, or 0 dB. With no active band the curve is flat at 0 dB. A response whose length differs
    // from the table is left out, as its columns would not correspond.
    std::vector<float> sum(mFrequencies.size(), 1.0f);
    for (const auto& band : mBands)
        if (band->IsActive() && band->GetResponse().size() == sum.size())
            for (std::size_t j = 0; j < sum.size(); ++j)
                sum[j] *= band->GetResponse()[j];
    mCurve.resize(sum.size());
    // The floor of 1e-6 stands for -120 dB and keeps the logarithm finite when a product reaches
    // zero.
    for (std::size_t j = 0; j < sum.size(); ++j)
        mCurve[j] = YOfDb(20.0f * std::log10(std::max(sum[j], 1e-6f)));
}

void MultiBandEQ::PlacePoint(std::size_t index)
{
    const MultiBandEQBand& band = *mBands[index];
    DraggablePoint& point = *mPoints[index];
    // The point of an inactive band is hidden and keeps its last position.
    point.setVisible(band.IsActive());
    if (!band.IsActive())
        return;
    const int w = getWidth();
    const int h = getHeight();
    // The reverse of the frequency table: 1000 Hz gives (3 - 1) / 3.4771 = 0.5752, which at a
    // width of 801 is column 460.
    const float position =
        (std::log10(std::clamp(band.GetFrequency(), kMinHz, kMaxHz)) - kMultiBandLogMin) / kMultiBandLogSpan;
    const float px = std::clamp(position, 0.0f, 1.0f) * static_cast<float>(w - 1);
    const float py = YOfDb(band.GetGain());
    // The position is also stored as a share of the size, which cannot be formed while a side is
    // zero.
    if (w > 0 && h > 0)
        point.SetRelativePosition({px / static_cast<float>(w), py / static_cast<float>(h)});
    // Converting a NaN or an infinity to int is undefined, so a gain that is not finite leaves the
    // point where it was.
    if (std::isfinite(py))
        point.setCentrePosition(static_cast<int>(px), static_cast<int>(py));
}

void MultiBandEQ::OnBandChanged(MultiBandEQBand& /*band*/, std::size_t index)
{
    // Only the sum is redone; the responses of the bands are taken as they stand. Before the first
    // layout the table is empty, and so is the curve.
    ComputeSumCurve();
    // A band's index has no point until AddBand has run, hence the check.
    if (index < mPoints.size())
        PlacePoint(index);
    repaint();
}

void MultiBandEQ::OnPointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("MultiBandEQ point pressed", [&] {
        if (index < 0 || static_cast<std::size_t>(index) >= mBands.size())
            return;
        // Q changes are measured from the last pointer height, so the gesture needs a starting
        // height here.
        if (IsMultiBandQGesture(e))
            mQAnchor = e.position.y;
        // At most one band is held in mEditing, so an edit still open from an earlier press is
        // ended before the next begins.
        if (mEditing != nullptr)
            mEditing->EndAction();
        mEditing = mBands[static_cast<std::size_t>(index)].get();
        mEditing->BeginAction("Edit EQ Band");
        const std::uint32_t edited = GetParamIdFromIdx(EditedBand);
        if (edited != kNoParam)
        {
            // Pressing a point also selects its band. The highlight is then read back from the
            // parameter, so it shows what the parameter really holds.
            SetParamDiscreteIndex(static_cast<int>(edited), index, false);
            MarkSelectedPoint();
        }
    });
}

void MultiBandEQ::OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("MultiBandEQ point dragged", [&] {
        const int w = getWidth();
        const int h = getHeight();
        // The height is divided by h - 1 below, so a single row is refused as well as an empty
        // area.
        if (index < 0 || static_cast<std::size_t>(index) >= mBands.size() || w < 1 || h < 2)
            return;
        MultiBandEQBand& band = *mBands[static_cast<std::size_t>(index)];
        if (e.mods.isLeftButtonDown() && !IsMultiBandQGesture(e))
        {
            // The frequency is read from the table by column, so the band gets exactly the value
            // its pixel stands for.
            const auto column = static_cast<std::size_t>(std::clamp(centre.x, 0, w - 1));
            // Turns the row into a share of the gain range, 1 at the top and 0 at the bottom: row
            // 50 of 201 gives 0.75.
            const float m = 1.0f
                            - static_cast<float>(centre.y < 0 ? 0 : std::min(centre.y, h - 1))
                                  / static_cast<float>(h - 1);
            const float hz = column < mFrequencies.size() ? mFrequencies[column] : kMinHz;
            band.SetFrequencyAndGain(hz, kMinDb + (kMaxDb - kMinDb) * std::clamp(m, 0.0f, 1.0f));
        }
        else if (IsMultiBandQGesture(e))
        {
            // 600 pixels make a change of 1, so moving down by 60 gives 0.1. The sign is reversed
            // for a band with negative gain.
            float delta = (e.position.y - mQAnchor) * 0.0016666667f;
            // The anchor follows the pointer, so each event adds only its own movement.
            mQAnchor = e.position.y;
            if (band.GetGain() < 0.0f)
                delta = -delta;
            band.AdjustQ(delta);
        }
    });
}

void MultiBandEQ::OnPointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    // Ends the edit opened by the press, whichever point the release names; with none open nothing
    // happens.
    if (mEditing != nullptr)
        mEditing->EndAction();
    mEditing = nullptr;
}

void MultiBandEQ::OnPointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("MultiBandEQ point double-clicked", [&] {
        if (index < 0 || static_cast<std::size_t>(index) >= mBands.size())
            return;
        MultiBandEQBand& band = *mBands[static_cast<std::size_t>(index)];
        // The frequency is written back unchanged and the gain goes to 0 dB, both inside one named
        // edit.
        band.BeginAction("Reset EQ Gain");
        band.SetFrequencyAndGain(band.GetFrequency(), 0.0f);
        band.EndAction();
    });
}

void MultiBandEQ::OnPointWheelMoved(DraggablePoint&, int index, const juce::MouseEvent&,
                                    const juce::MouseWheelDetails& wheel)
{
    DeclarativeUI::GuiBorder::Run("MultiBandEQ point wheel", [&] {
        if (index < 0 || static_cast<std::size_t>(index) >= mBands.size())
            return;
        MultiBandEQBand& band = *mBands[static_cast<std::size_t>(index)];
        // Negative gain and a reversed wheel each flip the direction, and together they cancel
        // out: at -3 dB a reversed wheel passes its delta on unchanged.
        const bool negate = (band.GetGain() < 0.0f) != wheel.isReversed;
        band.AdjustQ(negate ? -wheel.deltaY : wheel.deltaY);
    });
}

void MultiBandEQ::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // The curve has one entry per column only after a layout at this width. Any other size is not
    // drawn, which also protects the read of its first entry below.
    if (w <= 0 || h <= 0 || mCurve.size() != static_cast<std::size_t>(w))
        return;
    const Graphics::NDrawable& drawable = GetCurrentDrawable();
    g.fillAll(drawable.GetBackground().GetColour());
    const float mid = 0.5f * static_cast<float>(h);
    const float s = ScaleValue();
    g.setColour(mLooks.mGrid);
    g.fillRect(0.0f, mid - 1.0f, static_cast<float>(w), 2.0f);
    // Minor lines use the grid colour at half its alpha, so 64 becomes 32.
    const juce::Colour minorColour = mLooks.mGrid.withAlpha(
        static_cast<juce::uint8>(std::min(255, static_cast<int>(std::lround(mLooks.mGrid.getAlpha() * 0.5)))));
    juce::Path line;
    // The scale stretches the curve about the middle row: at a height of 200 and a scale of 0.5,
    // row 40 is drawn at 70.
    line.startNewSubPath(0.0f, (mCurve[0] - mid) * s + mid);
    std::size_t major = 0;
    std::size_t minor = 0;
    for (std::size_t j = 1; j < mCurve.size(); ++j)
    {
        // Both column lists rise, so one index into each is enough. A major column is in the minor
        // list too, and both indices must move on, or the minor one would stay on that column and
        // no later minor line would be drawn.
        if (major < mMajor.size() && mMajor[major] == j)
        {
            g.setColour(mLooks.mGrid);
            g.fillRect(static_cast<int>(j), 0, 1, h);
            ++major;
            ++minor;
        }
        else if (minor < mMinor.size() && mMinor[minor] == j)
        {
            g.setColour(minorColour);
            g.fillRect(static_cast<int>(j), 0, 1, h);
            ++minor;
        }
        line.lineTo(static_cast<float>(j), (mCurve[j] - mid) * s + mid);
    }
    const juce::Colour foreground = drawable.GetForeground().GetColour();
    // Transparent white means that no colour was chosen, and the foreground is used.
    const juce::Colour c = mLooks.mAlpha == juce::Colour(0x00FFFFFF) ? foreground : mLooks.mAlpha;
    const auto a = static_cast<juce::uint8>(std::lround(255.0f * std::clamp(mLooks.mPrettyAlpha, 0.0f, 1.0f)));
    juce::Path area = line;
    // The outline closes along the middle row, so the fill covers what lies between it and the
    // curve, for boosts and cuts alike.
    area.lineTo(static_cast<float>(w), mid);
    area.lineTo(0.0f, mid);
    area.closeSubPath();
    juce::ColourGradient gradient(c.withAlpha(a), 0.0f, 0.0f, c.withAlpha(a), 0.0f, static_cast<float>(h), false);
    // The fill is strongest at the top and bottom edges and vanishes at the middle, so small gains
    // are tinted faintly and large ones more strongly.
    gradient.addColour(0.5, c.withAlpha(juce::uint8(0)));
    g.setGradientFill(gradient);
    g.fillPath(area);
    g.setColour(foreground);
    // Stroked last, so the line stays clear above both the fill and the grid.
    g.strokePath(line, juce::PathStrokeType(mLooks.mLineThickness, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
