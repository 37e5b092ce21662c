// Reading a feedback tracer's element: its data parameter, how the data are read and how the
// trace and its grid look.

#include "Widgets/Visualizers/FeedbackTracer.h"

#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Ends the reading of the element by throwing, so callers need no return or else after it. The
// line number in the exception is that of this throw whoever calls; only the name and text tell
// one refusal from another.
[[noreturn]] void Refuse(const std::string& name, const std::string& text)
{
    throw CException(name + text, "widgets/FeedbackTracer", __LINE__);
}

// A grid of 0 divisions divides by zero; thousands of lines only cost painting.
int ReadGrid(const NodeAttributes& a, const std::string& name, std::string_view attribute)
{
    const double value = a.Number(attribute, 1.0);
    // Written as a negated range test so that NaN, which fails each comparison, is refused too.
    if (!(value >= 1.0 && value <= FeedbackTracer::kMaxGrid))
        Refuse(name, ": " + std::string(attribute) + " must lie between 1 and " +
                         std::to_string(FeedbackTracer::kMaxGrid) + ".");
    // The fraction is dropped after the range test: 4.7 gives 4 divisions, while 0.9 was refused
    // above and cannot become 0.
    return static_cast<int>(value);
}

FeedbackTracer::Look ReadLook(const NodeAttributes& a, const std::string& name)
{
    // Starts from Look's own defaults and hands the present field value to each read as its
    // fallback, so an absent attribute leaves the default standing.
    FeedbackTracer::Look l;
    l.mFeedback = a.Colour("feedback-color").value_or(l.mFeedback);
    l.mCentre = a.Colour("center-color").value_or(l.mCentre);
    l.mGraduation = a.Colour("graduation-color").value_or(l.mGraduation);
    // Falls back to the graduation colour just read, not to a default of its own, so this line
    // must stay below that one.
    l.mGrid = a.Colour("grid-color").value_or(l.mGraduation);
    l.mGlowSize = static_cast<float>(a.Number("glow-size", l.mGlowSize));
    l.mLineThickness = static_cast<float>(a.Number("line-thickness", l.mLineThickness));
    l.mThicknessRelativeToWidth = a.Bool("line-thickness-relative-to-width", l.mThicknessRelativeToWidth);
    l.mPretty = a.Bool("pretty", l.mPretty);
    l.mPrettyDoubleGradient = a.Bool("pretty-double-gradient", l.mPrettyDoubleGradient);
    l.mBipolar = a.Bool("bipolar", l.mBipolar);
    l.mWithAlpha = a.Bool("with-alpha", l.mWithAlpha);
    l.mWithAlphaDoubleGradient = a.Bool("with-alpha-double-gradient", l.mWithAlphaDoubleGradient);
    l.mGraduationGradient = a.Bool("graduation-gradient", l.mGraduationGradient);
    l.mPulse = a.Bool("pulse", l.mPulse);
    l.mHorizontalGrid = ReadGrid(a, name, "horizontal-grid");
    l.mVerticalGrid = ReadGrid(a, name, "vertical-grid");
    // Tested after the narrowing to float, so a number that is finite as a double but too large
    // for a float is refused as well.
    if (!std::isfinite(l.mGlowSize) || !std::isfinite(l.mLineThickness))
        Refuse(name, ": glow-size and line-thickness must be numbers.");
    return l;
}

} // namespace

std::unique_ptr<FeedbackTracer> FeedbackTracer::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const NodeAttributes a(element, shared);
    const Look look = ReadLook(a, name);
    const std::string type = a.Text("feedback-data-type", "float");
    if (type != "float" && type != "byte")
        Refuse(name, ": feedback-data-type unknown: " + type);
    std::vector<std::uint32_t> ids = parameters.mParamIds;
    // The single id counts only when the list is empty; a filled list wins.
    if (ids.empty() && parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(parameters.mParamId);
    if (ids.empty())
        Refuse(name, ": a feedback tracer needs the data parameter it shows.");
    const double asked = a.Number("feedback-history-size", 0.0);
    // Here 0 means that no usable size was given: absent, below 1, above 1e15 or NaN. The upper
    // bound also keeps the cast in range. 4096.9 becomes 4096, and 0.5 becomes 0.
    std::uint64_t size = asked >= 1.0 && asked <= 1e15 ? static_cast<std::uint64_t>(asked) : 0;
    // Without a size of its own the tracer takes that of the first parameter's data. This needs a
    // generator and a controller that reports a data parameter; otherwise size stays 0 and is
    // refused below.
    if (size == 0 && parameters.mGenerator != nullptr)
    {
        const auto controller = parameters.mGenerator->CreateParameterController(ids.front(), nullptr, nullptr);
        if (controller != nullptr && controller->IsDataParameter())
            size = controller->GetDataValue().mSize;
    }
    if (size == 0)
        Refuse(name, ": feedback-history-size must be above 0 (or the data parameter must hold data).");
    // The type was checked above, so whatever is not "byte" is "float" here.
    return std::make_unique<FeedbackTracer>(name, parameters.mGenerator, ids, look,
                                            type == "byte" ? DataType::Byte : DataType::Float, size);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
