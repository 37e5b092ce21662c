// Reading an equaliser spectrum's element: its curve type, its parameters by role and its looks.

#include "Widgets/Screens/EQSpectrum.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Turns the XML element of an equaliser spectrum into a finished display, with Create driving
// every step. The parameters are read first and sorted into a Binding: by position for the
// feedback type, by name through the mode table for the computed types. The looks are gathered in
// an Options value, and both go to the constructor with the general spectrum description. The
// binding helpers receive the widget name so that a refusal says which element it concerns.
// Unusable counts or parameters throw, while an unusable fill pair is simply dropped.
constexpr const char* kEqSpectrumSource = "widgets/EQSpectrum";
constexpr std::string_view kEqSpectrumStreamPrefix = "Spectrum Stream";

using EqCurveType = EQSpectrum::CurveType;

// Being noreturn, it lets callers carry on below a check as if the tested condition held. The text
// brings its own separator, because it is appended directly to the name.
[[noreturn]] void RefuseEqSpectrum(const std::string& name, const std::string& text)
{
    throw CException(name + text, kEqSpectrumSource, __LINE__);
}

// A required count: a number of at least 0 that fits the widget's lists.
std::size_t EqSpectrumCount(const NodeAttributes& a, std::string_view attribute, const std::string& name)
{
    // Tested apart from the value, because the 0.0 default below would pass as a valid count.
    if (!a.Has(attribute))
        throw CException("Attribute (" + std::string(attribute) + ") required not defined", kEqSpectrumSource,
                         __LINE__);
    const double value = a.Number(attribute, 0.0);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper bound also keeps sums such as streams + feedbacks + 1 small.
    if (!(value >= 0.0 && value <= 4096.0))
        RefuseEqSpectrum(name, ": " + std::string(attribute) + " must lie between 0 and 4096.");
    // A fraction is cut off: 2.7 counts as 2.
    return static_cast<std::size_t>(value);
}

// The roles of the computed modes, by the names the description gives the parameters.
struct EqSpectrumMode
{
    EqCurveType type;
    const char* text;
    // The index of a name here becomes the index of its id in mBandIds. The mouse code computes
    // those indices, so the order is fixed: Bell Gain is entry 4, reached as 3 * 1 + 1 for point
    // 1.
    std::vector<std::string_view> roles;
    const char* tooFew;
    const char* unknown;
};

// Feedback has no entry because it binds by position; Create handles it before searching here.
const std::array<EqSpectrumMode, 3> kEqSpectrumModes = {{
    {EqCurveType::ForceEq, "force-eq",
     {"Low Shelf Frequency", "Low Shelf Gain", "Low Shelf Curve", "Bell Frequency", "Bell Gain", "Bell Q",
      "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"},
     ": not enough spectrum stream + force EQ parameters provided.", ": unknown parameter for force-eq mode."},
    {EqCurveType::ForceFilter, "force-filter",
     {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency", "High Pass Resonance"},
     ": not enough spectrum stream + force Filter parameters provided.", ": unknown parameter for force-filter mode."},
    {EqCurveType::SimpleHpLp, "simple-hp-lp", {"High Pass Frequency", "Low Pass Frequency"},
     ": not enough spectrum stream + Hp Lp parameters provided.", ": unknown parameter for simple-hp-lp mode."},
}};

// The stream number of a "Spectrum Stream" name: what follows its 16th character, from 1.
int EqSpectrumStreamNumber(const std::string& role)
{
    // 0 means no usable number, which the caller refuses since streams count from 1.
    if (role.size() <= kEqSpectrumStreamPrefix.size() + 1)
        return 0;
    // The prefix has 15 characters, so for "Spectrum Stream 3" the text from index 16 is "3".
    const std::string digits = role.substr(kEqSpectrumStreamPrefix.size() + 1);
    // Six digits at most keep stoi within the range of an int; a sign or a blank is refused as
    // well.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
        return 0;
    return std::stoi(digits);
}

// Order alone decides here, not the parameter names. With 2 streams and 3 feedbacks, ids 0 and 1
// are streams, 2 to 4 feedbacks and 5 the width, so six are needed and later ones are ignored.
void BindEqSpectrumFeedback(EQSpectrum::Binding& b, const std::vector<std::uint32_t>& ids, std::size_t streams,
                  std::size_t feedbacks, const std::string& name)
{
    if (ids.size() < streams + feedbacks + 1)
        RefuseEqSpectrum(name, ": not enough stream/feedback parameters provided. nb-spectrum-streams = "
                                   + std::to_string(streams) + " . nb-filter-feedbacks = " + std::to_string(feedbacks));
    b.mStreamIds.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(streams));
    b.mFeedbackIds.assign(ids.begin() + static_cast<std::ptrdiff_t>(streams),
                          ids.begin() + static_cast<std::ptrdiff_t>(streams + feedbacks));
    b.mWidthId = ids[streams + feedbacks];
}

void BindEqSpectrumRoles(EQSpectrum::Binding& b, const EqSpectrumMode& mode, const DeclarativeUI::SParameterAttribute& p,
               std::size_t streams, bool editedBand, const std::string& name)
{
    const bool force = mode.type != EqCurveType::SimpleHpLp;
    // In simple-hp-lp the edited-band attribute has no effect, and a parameter named Edited_Band
    // is refused as unknown.
    const bool withEdited = editedBand && force;
    // With 2 streams and an edited band, force-eq needs 2 + 9 + 1 = 12 parameters. This tests the
    // number only; the checks at the end find out whether each role was really filled.
    if (p.mParamIds.size() < streams + mode.roles.size() + (withEdited ? 1 : 0))
        RefuseEqSpectrum(name, mode.tooFew);
    // Names and ids are read side by side by index below, so the lists must be equally long.
    if (p.mParamNames.size() != p.mParamIds.size())
        RefuseEqSpectrum(name, ": Each parameter must be named.");
    constexpr std::uint32_t none = EQSpectrum::kNoParam;
    // kNoParam marks a slot that no parameter has claimed yet; the final checks look for it.
    b.mBandIds.assign(mode.roles.size(), none);
    b.mStreamIds.assign(streams, none);
    for (std::size_t i = 0; i < p.mParamIds.size(); ++i)
    {
        const std::string& role = p.mParamNames[i];
        // Names must match exactly; when one is given twice, the later id wins.
        const auto found = std::find(mode.roles.begin(), mode.roles.end(), role);
        if (found != mode.roles.end())
            b.mBandIds[static_cast<std::size_t>(found - mode.roles.begin())] = p.mParamIds[i];
        else if (withEdited && role == "Edited_Band")
            b.mEditedBandId = p.mParamIds[i];
        else if (role.rfind(kEqSpectrumStreamPrefix, 0) == 0)
        {
            const int k = EqSpectrumStreamNumber(role);
            // A number naming no stream of the display would write past its list.
            if (k < 1 || static_cast<std::size_t>(k) > streams)
                RefuseEqSpectrum(name, mode.unknown);
            b.mStreamIds[static_cast<std::size_t>(k - 1)] = p.mParamIds[i];
        }
        else
            RefuseEqSpectrum(name, mode.unknown);
    }
    // A role nobody named would be read as a parameter that does not exist.
    for (std::size_t r = 0; r < b.mBandIds.size(); ++r)
        if (b.mBandIds[r] == none)
            RefuseEqSpectrum(name, ": no parameter named " + std::string(mode.roles[r]) + ".");
    for (std::size_t s = 0; s < streams; ++s)
        if (b.mStreamIds[s] == none)
            RefuseEqSpectrum(name, ": no parameter named Spectrum Stream " + std::to_string(s + 1) + ".");
    // Tested only when requested: otherwise the id stays kNoParam, and Press then writes no band
    // number.
    if (withEdited && b.mEditedBandId == none)
        RefuseEqSpectrum(name, ": no parameter named Edited_Band.");
}

// Pairs are written from 1 and stored from 0: "1,2" with two curves gives (0, 1), while "1,3"
// gives nothing. Unusable text means no fill rather than an error.
std::optional<std::pair<std::size_t, std::size_t>> EqSpectrumFillPair(const rapidxml::xml_node<>& node, std::size_t curves)
{
    const rapidxml::xml_attribute<>* attribute = node.first_attribute("fill-between-filters");
    if (attribute == nullptr)
        return std::nullopt;
    const std::string text = attribute->value();
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    // atoi skips leading blanks and returns 0 for text without a number, which the range test then
    // drops.
    const int a = std::atoi(text.substr(0, comma).c_str());
    const int b = std::atoi(text.substr(comma + 1).c_str());
    if (a < 1 || b < 1 || static_cast<std::size_t>(a) > curves || static_cast<std::size_t>(b) > curves)
        return std::nullopt;
    return std::pair<std::size_t, std::size_t>{static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - 1)};
}

EQSpectrum::Options ReadEqSpectrumOptions(const NodeAttributes& a, std::size_t curves, int pullPeriodMs)
{
    EQSpectrum::Options o;
    const juce::Colour curveColour = a.Colour("filter-color").value_or(juce::Colour(0xFFFFE4C4));
    const auto thickness = static_cast<float>(a.Number("filter-curve-thickness", 4.0));
    for (std::size_t k = 1; k <= curves; ++k)
    {
        const std::string suffix = "-" + std::to_string(k);
        // A single curve takes the plain filter-color. With several, each reads its own suffixed
        // colour and falls back to the fixed default, not to filter-color.
        o.mCurveColours.push_back(curves == 1 ? curveColour
                                              : a.Colour("filter-color" + suffix).value_or(juce::Colour(0xFFFFE4C4)));
        const rapidxml::xml_attribute<>* own = a.Node().first_attribute(("filter-curve-thickness" + suffix).c_str());
        // Unlike the colour, a curve without its own suffixed thickness falls back to the shared
        // one.
        o.mCurveThicknesses.push_back(curves > 1 && own != nullptr ? std::strtof(own->value(), nullptr) : thickness);
    }
    o.mRightClickControl = a.Bool("enable-right-click-control", false);
    o.mMinDb = static_cast<float>(a.Number("filter-min-db", -30.0));
    o.mMaxDb = static_cast<float>(a.Number("filter-max-db", 20.0));
    a.ReadColour("filter-legend-color", o.mLegend);
    a.ReadColour("fill-between-filters-color", o.mFill);
    a.ReadColour("filter-control-points-color", o.mPoints);
    a.ReadColour("filter-control-selected-point-fill-color", o.mSelectedFill);
    a.ReadColour("filter-control-selected-point-border-color", o.mSelectedBorder);
    const double fade = a.Number("fill-between-filters-fadein", 0.0);
    // Dividing by the pull period turns the fade length into a number of steps: 500 over a period
    // of 40 is 12.5, kept as 12. The max avoids a division by zero.
    const double steps = fade / std::max(pullPeriodMs, 1);
    // An absent, negative or non-finite fade becomes one step, and the cap keeps the conversion to
    // int in range.
    o.mFadeSteps = std::isfinite(steps) && steps > 1.0 ? static_cast<int>(std::min(steps, 100000.0)) : 1;
    if (const auto pair = EqSpectrumFillPair(a.Node(), curves))
        o.mFillPairs.push_back(*pair);
    o.mSimpleCircle = a.Text("point-style", "double-circle") == "simple-circle";
    o.mResetFrequency = a.Bool("reset-frequency", true);
    return o;
}

} // namespace

std::unique_ptr<EQSpectrum> EQSpectrum::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    const std::size_t streams = EqSpectrumCount(a, "nb-spectrum-streams", name);
    const bool editedBand = a.Bool("edited-band-param", false);
    // Tested apart so that a missing type throws, whereas one that is present but unknown ends in
    // the null return below.
    if (!a.Has("filter-curve-type"))
        throw CException("Attribute (filter-curve-type) required not defined", kEqSpectrumSource, __LINE__);
    const std::string type = a.Text("filter-curve-type");
    Binding binding;
    // The computed types have one curve; only feedback reads a count.
    std::size_t curves = 1;
    if (type == "feedback")
    {
        binding.mType = EqCurveType::Feedback;
        // The same count sizes the feedback ids and the per-curve looks, so those lists match in
        // length.
        curves = EqSpectrumCount(a, "nb-filter-feedbacks", name);
        BindEqSpectrumFeedback(binding, parameters.mParamIds, streams, curves, name);
    }
    else
    {
        const auto mode = std::find_if(kEqSpectrumModes.begin(), kEqSpectrumModes.end(),
                                       [&](const EqSpectrumMode& m) { return type == m.text; });
        if (mode == kEqSpectrumModes.end())
            return nullptr;
        binding.mType = mode->type;
        BindEqSpectrumRoles(binding, *mode, parameters, streams, editedBand, name);
    }
    const Description description = ReadDescription(node, name, shared, 4.0f);
    // The description has to be read before this point, because the options need its pull period
    // to convert the fade. The binding is moved away here and must not be used afterwards.
    auto display = std::make_unique<EQSpectrum>(name, parameters.mGenerator, std::move(binding), description,
                                                ReadEqSpectrumOptions(a, curves, description.mLook.mPullPeriodMs));
    // Called on the finished display, so it has to follow construction.
    display->ReadStreamLooks(node, shared);
    return display;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
