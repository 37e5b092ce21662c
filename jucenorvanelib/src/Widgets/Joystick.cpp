/*
 * Edits two parameters, X and Y, with one mouse drag and shows their position as one picture out
 * of a square grid. Create reads the XML and builds the joystick with its mapping, precision and
 * picture. A press opens an edit on both controllers and keeps their values; each drag event
 * computes new values from those and the whole offset since the press, and writes them to the
 * controllers. OnParamValueChanged goes the other way, from the controllers' values to a picture
 * number. mEditOpen keeps the begin and end of the edit paired, whichever event ends the gesture.
 */
#include "Widgets/Joystick.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"

#include <CException.h>
#include <CLog.h>
#include <XMLUtils.h>
#include <math/mapping/PotardMappingUtils.h>
#include <stlutils/PathUtils.h>
#include <stlutils/ValueFormatting.h>
#include <xml_tools.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kImageKey = "image";
// The axis numbers are also controller indices, so the first id in "param" is X and the second is
// Y.
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;

// The turn of the plane, in single precision as the pictures were rendered for it.
constexpr float kTurn = 0.785379f;
// MouseToPlane turns with this scale and ComputeImageIndex turns back with its inverse; the two
// must stay reciprocal for the picture to follow the pointer.
constexpr float kSqrt2 = 1.4142135f;
constexpr float kInvSqrt2 = 0.70710677f;

// Rotates the point about the centre (0.5, 0.5) and scales its distance from it. Both differences
// are taken before x and y are overwritten. With kTurn and kSqrt2, c and s are both about 1, so
// (1, 0.5) goes to about (1, 1).
void Turn(float& x, float& y, float angle, float scale)
{
    const float dx = x - 0.5f;
    const float dy = y - 0.5f;
    const float c = scale * std::cos(angle);
    const float s = scale * std::sin(angle);
    x = 0.5f + c * dx - s * dy;
    y = 0.5f + s * dx + c * dy;
}

// The side of the largest full square of pictures: 9 gives 3, and so does 10. Zero or a negative
// count gives 0, which ComputeImageIndex must handle before it calls Cell.
int GridSide(int nbImages)
{
    return nbImages > 0 ? static_cast<int>(std::sqrt(static_cast<double>(nbImages))) : 0;
}

// The clamp puts the upper end of the range in the last cell: a value of 1.0 with n = 3 gives
// position 3, then cell 2. n must be at least 1, or the clamp's bounds would cross.
int Cell(float position, int n)
{
    return std::clamp(static_cast<int>(position), 0, n - 1);
}

// The count after the last underscore of the name without its extension ("joy_9.png" -> 9).
int ImageCountOf(const std::string& image, const std::string& name)
{
    const std::string stem = stlutils::RemoveExtension(image);
    const auto underscore = stem.rfind('_');
    const std::string count = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    try
    {
        // Text without a number and a number out of range both throw types derived from
        // logic_error, so the one catch covers them.
        return std::stoi(count);
    }
    catch (const std::logic_error&)
    {
        NORVANE_THROW("Can't read the image count of " + image + " for joystick " + name);
    }
}

// A number attribute of the joystick; text that is no number is refused with the builder's error
// type rather than a conversion error of the standard library.
template <class T, class Convert>
T NumberOf(const rapidxml::xml_attribute<>& attribute, const std::string& name, Convert convert)
{
    try
    {
        return convert(std::string(attribute.value()));
    }
    catch (const std::logic_error&)
    {
        NORVANE_THROW("Attribute (" + std::string(attribute.name()) + ") of joystick " + name
                      + " is no number: " + attribute.value());
    }
}

bool IsFineDrag(const juce::MouseEvent& e)
{
    // The toolkit's popup-menu click is the right button alone on this platform; Ctrl counts too.
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

} // namespace

Joystick::Joystick(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& paramIds, const Options& options)
    : SmartComponent(name), IViewControlled(generator, {}, this), mNbImages(options.nbImages), mRotate(options.rotate)
{
    // Both axes are read and written on every event: a list without them is refused here rather
    // than failing at the first press.
    if (paramIds.size() < 2 || paramIds[0] == kNoParam || paramIds[1] == kNoParam)
        NORVANE_THROW("Joystick " + name + " needs two parameters (X and Y) in \"param\"");
    CreateParameterControllers(paramIds);
    // Its listeners hear the click at the press, as a slider's do.
    SetClickOnMouseDown(true);
    const Axes axes = GetAxes();
    if (!axes)
        return;
    // Each axis starts with its own parameter's mapping. The records only turn normalized values
    // into display values; the drag does not use them.
    mMappingX = axes.x->GetValueMapping();
    mMappingY = axes.y->GetValueMapping();
    mGuiOldValueNormalizedX = axes.x->GetValue();
    mGuiOldValueNormalizedY = axes.y->GetValue();
    // Picks the picture for the parameters' present values; the handler ignores the id.
    OnParamValueChanged(kNoParam);
}

Joystick::~Joystick()
{
    // A joystick destroyed in mid-drag gets no mouseUp, so the edit it opened is closed here.
    EndGesture();
}

std::unique_ptr<Joystick> Joystick::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute attributes =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    std::vector<std::uint32_t> ids = attributes.mParamIds;
    // A single id may come in mParamId with the list empty. As a list of one it reaches the
    // constructor, which refuses it for lack of a second axis.
    if (ids.empty() && attributes.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(attributes.mParamId);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    // An attribute on the element itself wins over the same one in its style.
    const auto find = [&](const char* attribute) -> const rapidxml::xml_attribute<>* {
        if (const auto* a = element.first_attribute(attribute))
            return a;
        return style != nullptr ? style->first_attribute(attribute) : nullptr;
    };

    Options options;
    const std::string image = XMLUtils::GetStringAttribute(shared, kImageKey, &element, style, "");
    if (!image.empty())
        options.nbImages = ImageCountOf(image, name);

    std::optional<MappingTools::PotardMappingHolder> mapping;
    // Any one of the three attributes asks for a mapping, and both bounds are then required; the
    // law alone has a default, "linear". The dereferences of the bounds rest on the two checks.
    if (find("mapping") != nullptr || find("mapping-min") != nullptr || find("mapping-max") != nullptr)
    {
        XMLUtils::CheckRequiredAttribute(find("mapping-min"), __FILE__, __LINE__, "mapping-min");
        XMLUtils::CheckRequiredAttribute(find("mapping-max"), __FILE__, __LINE__, "mapping-max");
        const std::string law = find("mapping") != nullptr ? find("mapping")->value() : "linear";
        const auto toFloat = [](const std::string& text) { return std::stof(text); };
        const float min = NumberOf<float>(*find("mapping-min"), name, toFloat);
        const float max = NumberOf<float>(*find("mapping-max"), name, toFloat);
        mapping.emplace();
        MappingTools::CreatePotardMappingByName(*mapping, law, MappingTools::PotardMappingHolder::kUnset, min, max);
    }
    std::optional<std::int32_t> precision;
    if (const auto* p = find("mapping-precision"))
        precision = NumberOf<std::int32_t>(*p, name, [](const std::string& text) { return std::stoi(text); });
    if (const auto* r = find("rotate"))
        options.rotate = ParseXmlBool(r->value(), name, "rotate");

    auto joystick = std::make_unique<Joystick>(name, attributes.mGenerator, ids, options);
    // The mapping must come before the precision, because SetAxisMapping sets the precision back
    // to kUnset and would wipe out a "mapping-precision" applied earlier.
    if (mapping)
        joystick->SetAxisMapping(*mapping);
    if (precision)
        joystick->SetAxisPrecision(*precision);
    if (!image.empty() && !joystick->LoadImage(image))
        NORVANE_THROW("Can't find image " + image + " for joystick " + name);
    // Needs the picture loaded above, whose size fills in a width or height not yet set.
    joystick->SetSizeFromImage(kImageKey);
    // Each bound parameter's MIDI-learn marking was made with its controller.
    SetParamIdsFromAttributes(&element, name, shared, attributes, joystick.get(), false);
    return joystick;
}

// Looks both controllers up on each call. If either lookup throws, both are given up, so callers
// test the pair once before using either axis.
Joystick::Axes Joystick::GetAxes()
{
    // A build without controllers (a description read without the plug-in) leaves the joystick
    // showing and inert.
    try
    {
        return {GetParameterControllerAt(kAxisX), GetParameterControllerAt(kAxisY)};
    }
    catch (const CException&)
    {
        return {};
    }
}

void Joystick::SetAxisMapping(const MappingTools::PotardMappingHolder& mapping)
{
    for (MappingTools::PotardMappingHolder* record : {&mMappingX, &mMappingY})
    {
        *record = mapping;
        // The precision stays chosen by the value's size until "mapping-precision" says otherwise.
        record->SetIntegerSettings({MappingTools::PotardMappingHolder::kUnset, record->GetIntegerSettings()[1]});
    }
}

void Joystick::SetAxisPrecision(std::int32_t precision)
{
    // Replaces only the first integer setting, the precision the value text is formatted with, and
    // carries the second over.
    for (MappingTools::PotardMappingHolder* record : {&mMappingX, &mMappingY})
        record->SetIntegerSettings({precision, record->GetIntegerSettings()[1]});
}

bool Joystick::LoadImage(const std::string& name)
{
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    const std::string resolved = images.ResolveImagePath(name);
    try
    {
        // Picture numbers start at 1, so the first one serves as the test that the strip can be
        // read. The name is stored only after that, and a failed load keeps the former one.
        if (!images.GetImageFromStrip(resolved, 1).isValid())
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    mImageName = resolved;
    return true;
}

// Gives a null image when no strip is loaded, no picture is chosen or the lookup throws; sizing
// and painting test for that.
juce::Image Joystick::GetCurrentImage() const
{
    if (mImageName.empty() || mCurrentImage < 1)
        return {};
    try
    {
        return CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().GetImageFromStrip(
            mImageName, static_cast<std::uint32_t>(mCurrentImage));
    }
    catch (const std::exception&)
    {
        return {};
    }
}

void Joystick::SetSizeFromImage(const std::string& key)
{
    if (key != kImageKey)
    {
        SmartComponent::SetSizeFromImage(key);
        return;
    }
    const juce::Image image = GetCurrentImage();
    if (!image.isValid())
        return;
    // A width already set is kept; only a missing one is taken from the picture.
    const int width = getWidth() > 0 ? getWidth() : image.getWidth();
    // Each picture of the strip is one frame of its own: its height is the joystick's.
    const int height = getHeight() > 0 ? getHeight() : image.getHeight();
    setBounds(getX(), getY(), width, height);
}

// The pointer's y grows downwards and the plane's upwards, hence the flip without "rotate". Both
// branches also add a constant, so a movement is right only after the result for (0, 0) is
// subtracted, as mouseDrag does.
void Joystick::MouseToPlane(float& x, float& y) const
{
    if (mRotate)
        Turn(x, y, kTurn, kSqrt2);
    else
        y = 1.0f - y;
}

// Pictures are numbered from 1, row by row from the top. Without "rotate" and with 9 pictures,
// (0.5, 1) falls in column 1, row 0 and gives 2, while (0.5, 0) falls in row 2 and gives 1 + 2 * 3
// + 1 = 8.
int Joystick::ComputeImageIndex(float x, float y) const
{
    const int n = GridSide(mNbImages);
    if (n <= 0)
        return 1;
    int column = 0;
    int row = 0;
    if (mRotate)
    {
        // Turning back by half the area fits the whole value square into the picture square as a
        // diamond. The value (1, 1) lands at about (1, 0.5), which with 9 pictures is column 2,
        // row 1, picture 6. The result already runs downwards, so the row needs no flip.
        Turn(x, y, -kTurn, kInvSqrt2);
        column = Cell(x * static_cast<float>(n), n);
        row = Cell(y * static_cast<float>(n), n);
    }
    else
    {
        column = Cell(x * static_cast<float>(n), n);
        row = Cell(static_cast<float>(n) * (1.0f - y), n);
    }
    return column + row * n + 1;
}

void Joystick::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    const Axes axes = GetAxes();
    if (!axes)
        return;
    // Both axes are read whichever one changed, since the picture depends on the pair.
    const int k = ComputeImageIndex(axes.x->GetValue(), axes.y->GetValue());
    // Changes that stay within one cell of the grid cause no repaint.
    if (k >= 1 && k != mCurrentImage)
    {
        mCurrentImage = k;
        repaint();
    }
}

bool Joystick::IsMidiLearnActive()
{
    const int current = GetCurrentIndex();
    // A negative current index falls back to the first parameter's marking.
    const DeclarativeUI::MidiAssignable* marking = GetMidiAssignable(current >= 0 ? static_cast<std::size_t>(current) : 0);
    return marking != nullptr && marking->TakesMouse();
}

void Joystick::BeginGesture()
{
    const Axes axes = GetAxes();
    // An edit already open is not begun again, so each BeginEdit has one EndEdit.
    if (mEditOpen || !axes)
        return;
    axes.x->BeginEdit();
    axes.y->BeginEdit();
    mEditOpen = true;
}

void Joystick::EndGesture()
{
    if (!mEditOpen)
        return;
    // The flag falls before the EndEdit calls, so an EndGesture reached again, from them or from a
    // later mouseUp, does nothing.
    mEditOpen = false;
    const Axes axes = GetAxes();
    if (!axes)
        return;
    axes.x->EndEdit();
    axes.y->EndEdit();
}

void Joystick::mouseDown(const juce::MouseEvent& e)
{
    if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
        return;
    DeclarativeUI::GuiBorder::Run("Joystick::mouseDown", [&] {
        const Axes axes = GetAxes();
        if (!axes)
            return;
        // Opened even when MIDI learn takes the press below; mouseUp closes it without asking
        // about MIDI learn.
        BeginGesture();
        (e.mods.isShiftDown() ? axes.y : axes.x)->SelectForAssignment(IsFineDrag(e), false);
        if (IsMidiLearnActive())
            return;
        // The fixed base of the whole drag. Adding the total offset to it each time, rather than
        // small steps to the last value, keeps rounding from piling up.
        mGuiOldValueNormalizedX = axes.x->GetValue();
        mGuiOldValueNormalizedY = axes.y->GetValue();
        SmartComponent::mouseDown(e);
    });
}

void Joystick::mouseDrag(const juce::MouseEvent& e)
{
    if ((IsDisabledInTree() && !GetReactToMouseWhenDisabled()) || IsMidiLearnActive())
        return;
    DeclarativeUI::GuiBorder::Run("Joystick::mouseDrag", [&] {
        const Axes axes = GetAxes();
        if (!axes)
            return;
        // The pixels that span the full range of an axis. From 0.5, a drag of 50 pixels to the
        // right without "rotate" gives X 0.7, and the fine drag gives 0.5125.
        const float sensitivity = IsFineDrag(e) ? 4000.0f : 250.0f;
        const juce::Point<float> offset = e.position - e.mouseDownPosition;
        const float dx = std::nearbyint(offset.x);
        const float dy = std::nearbyint(offset.y);
        // A movement, not a position: the plane transform of the offset less that of no offset,
        // so that an event at the press point moves nothing.
        float px = dx, py = dy;
        float ox = 0.0f, oy = 0.0f;
        MouseToPlane(px, py);
        MouseToPlane(ox, oy);
        // Without "rotate", an offset of (10, -20) becomes (10, 21), less (0, 1) for no offset: X
        // moves by 10 and Y by 20. With it, 10 pixels to the right move both axes by about 10, and
        // 10 pixels up raise X and lower Y by about 10.
        const float planeX = px - ox;
        const float planeY = py - oy;
        // The clamp acts on the result, not on the offset. From 0.9, a drag of 100 pixels stops at
        // 1, and the pointer must come back to within 25 pixels of the press before the value
        // falls.
        const float x = std::clamp(mGuiOldValueNormalizedX + planeX / sensitivity, 0.0f, 1.0f);
        const float y = std::clamp(mGuiOldValueNormalizedY + planeY / sensitivity, 0.0f, 1.0f);
        axes.x->SetValueFromGui(true, x);
        axes.y->SetValueFromGui(true, y);
        // The value is read back from the controller after the write, so the log shows what it
        // holds now beside the value at the press.
        LogDrag("X", mGuiOldValueNormalizedX, axes.x->GetValue(), sensitivity, planeX);
        LogDrag("Y", mGuiOldValueNormalizedY, axes.y->GetValue(), sensitivity, planeY);
        SmartComponent::mouseDrag(e);
    });
}

void Joystick::LogDrag(const char* axisName, float atPress, float read, float sensitivity, float offset)
{
    auto& log = CSingleton<CLog>::GetInstance();
    if (!log.IsEnabled("gui_event", CLog::Notice))
        return;
    log.Log("gui_event", CLog::Notice, "Joystick::MouseDrag mGuiOldValueNormalized", axisName, "=", atPress,
            " - mParamFloatValue=", read, "\n[LOG] ## sensitivity = ", sensitivity, "\n[LOG] ## mouseDiff", axisName,
            " = ", offset / sensitivity, "\n[LOG] ## offset", axisName, " = ", offset);
}

void Joystick::mouseUp(const juce::MouseEvent& e)
{
    // The gesture closes whatever happened since the press (a joystick disabled mid-drag too):
    // the host and the undo history must never keep an edit open.
    DeclarativeUI::GuiBorder::Run("Joystick::mouseUp", [&] {
        // Comes before the disabled test, which withholds only the base class's handling of the
        // release.
        EndGesture();
        if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
            return;
        SmartComponent::mouseUp(e);
    });
}

void Joystick::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // Hiding the joystick ends the edit at once; a mouseUp that still comes finds nothing open.
    if (!isVisible())
        EndGesture();
}

void Joystick::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Once taken out of its parent, the joystick cannot count on a mouseUp to close the edit.
    if (getParentComponent() == nullptr)
        EndGesture();
}

void Joystick::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (IsMidiLearnActive())
        return;
    DeclarativeUI::GuiBorder::Run("Joystick::mouseDoubleClick", [&] {
        const Axes axes = GetAxes();
        // The reset moves both axes together, so it is refused unless both parameters have a
        // default value.
        if (!axes || !axes.x->HasDefaultValue() || !axes.y->HasDefaultValue())
            return;
        // With Ctrl the present values are handed back unchanged and the joystick does not move.
        if (e.mods.isCtrlDown())
        {
            axes.x->SetValueFromGui(false, axes.x->GetValue());
            axes.y->SetValueFromGui(false, axes.y->GetValue());
            return;
        }
        // The centre of the plane: normalized 0.5 on each axis.
        axes.x->SetValueFromGui(true, 0.5f);
        axes.y->SetValueFromGui(true, 0.5f);
    });
}

void Joystick::PaintBackground(juce::Graphics& g)
{
    if (mNbImages <= 0)
        return;
    const juce::Image image = GetCurrentImage();
    if (!image.isValid())
        return;
    const auto draw = [&](bool fillAlpha) {
        // The whole picture is stretched to the joystick's bounds. With fillAlpha on, the picture
        // serves only as a mask for the current colour.
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), fillAlpha);
    };
    draw(false);
    // MIDI learn tints the picture itself, not the joystick's rectangle.
    PaintMidiAssignOverlay(g, [&](juce::Graphics& overlay) {
        overlay.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), true);
    });
    // The hover colour goes over the picture and only where the picture is opaque; a fully
    // transparent colour means no hover look.
    if (IsDisabledInTree() || !isMouseOver(false))
        return;
    const juce::Colour hover = GetHoverColour();
    if (hover.getAlpha() == 0)
        return;
    g.setColour(hover);
    draw(true);
}

// Maps the axis's normalized value to display units. Without controllers it gives the mapping's
// value at 0, and an axis number other than kAxisY reads X.
float Joystick::AxisDisplayValue(int axis)
{
    const MappingTools::PotardMappingHolder& record = axis == kAxisY ? mMappingY : mMappingX;
    const Axes axes = GetAxes();
    if (!axes)
        return record.NormalizedToPlain(0.0f);
    return record.NormalizedToPlain((axis == kAxisY ? axes.y : axes.x)->GetValue());
}

std::string Joystick::GetParamValueText(int axis)
{
    if (axis == kAxisX || axis == kAxisY)
    {
        const MappingTools::PotardMappingHolder& record = axis == kAxisY ? mMappingY : mMappingX;
        return stlutils::FormatValueWithPrecision(record.GetIntegerSettings()[0], AxisDisplayValue(axis));
    }
    // An unknown axis number gives 0 in X's precision rather than an error.
    return stlutils::FormatValueWithPrecision(mMappingX.GetIntegerSettings()[0], 0.0f);
}

void Joystick::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    entries.clear();
    if (!GetAxes())
        return;
    DeclarativeUI::TooltipEntry entry;
    // One entry stands for both axes: its id and name are the current parameter's, while its text
    // gives X and Y.
    entry.mParamId = static_cast<std::int32_t>(GetParameterController(kCurrent)->mParamId);
    entry.mName = GetTooltipName(kCurrent);
    char text[30];
    // Three decimals here, whatever precision is set for the axes. The call writes at most 29
    // characters and the terminator, and cuts off the rest.
    std::snprintf(text, sizeof text, "X:%.3f, Y:%.3f", static_cast<double>(AxisDisplayValue(kAxisX)),
                  static_cast<double>(AxisDisplayValue(kAxisY)));
    entry.mText = text;
    entry.mColour = 0x00FFFFFF;
    entries.push_back(std::move(entry));
}

const DeclarativeUI::AttributesMap& Joystick::GetAttributesMap() const
{
    // Built on the first call and shared by all joysticks after it. The two entries added here
    // hold member pointers, not values of the joystick that happened to build the map.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("joystick", SmartComponent::GetAttributesMap());
        built.DefReadWrite<Joystick>("image-nb", &Joystick::mNbImages, 0);
        built.DefReadWrite<Joystick>("rotate", &Joystick::mRotate, false);
        return built;
    }();
    return map;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
