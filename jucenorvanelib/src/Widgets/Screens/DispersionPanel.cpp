/*
 * Edits lists of floats, one per voice, where a discrete selection parameter decides which target
 * parameter the sliders show. A slider change goes through SetValue to WriteVoices, which sends
 * the whole list to the selected target; a parameter change comes back through
 * OnParamValueChanged, which shows values without writing them. The parameters are indexed by
 * place: the selection, then the targets, then optionally one light per voice. Children wait in
 * mUnattached until UpdateAfterChildrenLoading moves them to the child table, and the destructor
 * copes with either state.
 */
#include "Widgets/Screens/DispersionPanel.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "Widgets/Button.h"
#include "Widgets/Combobox.h"
#include "Widgets/Led.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kDispersionSource = "DispersionPanel";

[[noreturn]] void RefuseDispersion(const std::string& text)
{
    throw CException("[DispersionPanel] " + text, kDispersionSource, __LINE__);
}

// A float as the files write it: fixed, six decimals.
std::string DispersionNumber(float value)
{
    return std::to_string(value);
}

// One piece of a value list: a whole number and nothing but blanks after it.
std::optional<float> DispersionValue(const std::string& piece)
{
    const char* begin = piece.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    // Text without a number leaves end at begin. The finite test also turns away "inf", "nan" and
    // numbers too large for a float, such as 1e99, which strtof returns as infinity.
    if (end == begin || !std::isfinite(value))
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Something other than blanks after the number refuses the piece, so "0.5 " passes and "0.5x"
    // does not.
    return *end == '\0' ? std::optional<float>(value) : std::nullopt;
}

// Black behind white text of fontHeight design pixels; the text part keeps the height at the
// scale of the drawables it hangs from (none yet: 1).
void StyleDispersionChild(DeclarativeUI::SmartComponent& child, juce::Rectangle<int> bounds, float fontHeight)
{
    Graphics::NDrawable& look = child.GetCurrentDrawable();
    look.GetBackground().WriteColour(juce::Colour(0xFF000000));
    look.GetTextPart().WriteColour(juce::Colour(0xFFFFFFFF));
    // Dividing by the scale cancels the scaling of the text part: 30 design pixels at a scale of 2
    // are written as 15. A scale of 0 or less counts as 1.
    const float scale = look.GetTextPart().GetScaleFactor();
    look.GetTextPart().WriteFontSize(fontHeight / (scale > 0.0f ? scale : 1.0f));
    child.setBounds(bounds);
}

} // namespace

DispersionSlider::DispersionSlider(const std::string& name, DispersionPanel* owner)
    : IUncontrolledSlider(name), mOwner(owner)
{
    mBipolar = true;
    mVertical = true;
    mColour = juce::Colour(0xFF555555);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    // Show rather than SetValue, because SetValue would call WriteVoices on a panel that is still
    // inside its own constructor.
    Show(0.0f);
}

// Updates the display alone. The panel uses this for values that come from a parameter, which must
// not be written back.
void DispersionSlider::Show(float value)
{
    mValue = value;
    SetText(DispersionNumber(value));
    repaint();
}

// The path for changes made by the user: the new value has to be stored first, because WriteVoices
// reads it back from the slider.
void DispersionSlider::SetValue(float value)
{
    Show(value);
    if (mOwner != nullptr)
        mOwner->WriteVoices();
}

void DispersionSlider::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DispersionSlider mouseDown", [&] {
        // The edit opens before the base class sees the press and closes after it has seen the
        // release, so a value the base sets in either handler falls inside it.
        if (mOwner != nullptr)
            mOwner->BeginVoiceEdit();
        IUncontrolledSlider::mouseDown(e);
    });
}

void DispersionSlider::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DispersionSlider mouseUp", [&] {
        IUncontrolledSlider::mouseUp(e);
        if (mOwner != nullptr)
            mOwner->EndVoiceEdit();
    });
}

void DispersionSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("DispersionSlider mouseDoubleClick", [&] { SetValue(0.0f); });
}

DispersionPanel::DispersionPanel(const std::string& name, int voices, const DeclarativeUI::SParameterAttribute& p)
    : SmartComponent(name), IViewControlled(p.mGenerator, p.mParamIds, nullptr),
      ISmartComponentListener(name + "_Listener"), mParamIds(p.mParamIds), mParamNames(p.mParamNames)
{
    if (voices < 0 || voices > kMaxVoices)
        RefuseDispersion("nb-voices must lie between 0 and " + std::to_string(kMaxVoices));
    const auto selection = std::find(mParamNames.begin(), mParamNames.end(), kSelectionName);
    // If the name is not found this equals the number of names, and the bounds test below then
    // leaves chooser null, which is refused like a parameter that is not discrete.
    const auto at = static_cast<std::size_t>(selection - mParamNames.begin());
    DeclarativeUI::IParameterController* chooser =
        at < mParamIds.size() ? GetParameterController(static_cast<int>(mParamIds[at])) : nullptr;
    if (chooser == nullptr || !chooser->IsDiscrete())
        RefuseDispersion("Dispersion panel must define a discrete parameter named Dispersion_ParameterSelection");
    mTargets = static_cast<std::size_t>(chooser->GetNbDiscreteValues());
    mSelectionId = mParamIds[at];
    const auto v = static_cast<std::size_t>(voices);
    // With 4 choices and 6 voices the panel accepts 1 + 4 = 5 parameters without lights or 5 + 6 =
    // 11 with them. Other counts would shift the places that SelectedTarget and the lights index.
    if (mParamIds.size() != mTargets + 1 && mParamIds.size() != mTargets + v + 1)
        RefuseDispersion("Dispersion panel must define as many parameter as the number of discrete value of "
                         "Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters for "
                         "voice led feedbacks");
    mSelector = Own(std::make_unique<Combobox>(name + "_ParameterSelection", p.mGenerator, mParamIds[at]));
    StyleDispersionChild(*mSelector, {0, 0, 300, 75}, 30.0f);
    const std::pair<Button**, const char*> buttons[] = {{&mReset, "RST"}, {&mExport, "EXP"}, {&mImport, "IMP"}};
    const char* const suffixes[] = {"_ResetButton", "_ExportButton", "_ImportButton"};
    for (int b = 0; b < 3; ++b)
    {
        Button* button = Own(std::make_unique<Button>(name + suffixes[b], false));
        *buttons[b].first = button;
        StyleDispersionChild(*button, {100 * b, 120, 100, 70}, 30.0f);
        button->SetText(buttons[b].second);
        // The destructor removes this listener again, before the buttons are destroyed.
        button->AddListener(this);
    }
    for (std::size_t j = 0; j < v; ++j)
    {
        DispersionSlider* slider =
            Own(std::make_unique<DispersionSlider>("Dispersion_Voice_" + std::to_string(j), this));
        // Each voice has a column 90 pixels wide starting at x = 320. The lights below use the
        // same formula, so light i sits under slider i.
        StyleDispersionChild(*slider, {320 + 90 * static_cast<int>(j), 0, 70, 100}, 25.0f);
        slider->GetCurrentDrawable().WriteBorderOn(true);
        mSliders.push_back(slider);
    }
    // Lights exist only when the optional parameters were given. They start after the selection
    // and the targets: with 4 targets the first one reads place 5.
    if (mParamIds.size() == mTargets + v + 1)
        for (std::size_t i = 0; i < v; ++i)
        {
            Led* led = Own(std::make_unique<Led>(name + "_VoiceLed_" + std::to_string(i), p.mGenerator,
                                                 mParamIds[mTargets + 1 + i]));
            led->GetCurrentDrawable().GetBackground().WriteColour(juce::Colour(0xFF000000));
            led->GetCurrentDrawable().GetForeground().WriteColour(juce::Colour(0xFFFF0000));
            led->setBounds(320 + 90 * static_cast<int>(i), 120, 70, 70);
            mLeds.push_back(led);
        }
}

template <typename T>
T* DispersionPanel::Own(std::unique_ptr<T> child)
{
    // The raw pointer stays valid when ownership later moves from mUnattached to the child table,
    // so the panel can keep it in mSelector, mSliders and the like.
    T* raw = child.get();
    mOwnChildren.push_back(raw);
    mUnattached.push_back(std::move(child));
    return raw;
}

DispersionPanel::~DispersionPanel()
{
    // An edit still open is ended first, while the panel and its children are intact.
    mStroke.End();
    for (Button* button : {mReset, mExport, mImport})
        button->RemoveListener(this);
    // The children go before this panel's members and bases, which their callbacks reach.
    std::vector<std::unique_ptr<SmartComponent>> leaving = std::move(mUnattached);
    // The constructor makes at least four children, so an empty list means that
    // UpdateAfterChildrenLoading has passed them to the child table. They are then taken back one
    // by one, and the pointer comparison makes sure that a different child under the same name is
    // left alone.
    if (leaving.empty())
        for (SmartComponent* child : mOwnChildren)
            if (FindChild(child->getName().toStdString(), false, 1) == child)
            {
                RemoveChild(child);
                leaving.emplace_back(child);
            }
    leaving.clear();
}

std::unique_ptr<DispersionPanel> DispersionPanel::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute p = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    if (!a.Has("nb-voices"))
        throw CException("Attribute (nb-voices) required not defined", kDispersionSource, __LINE__);
    const double voices = a.Number("nb-voices", 0.0);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // test comes before the cast, which is undefined for values an int cannot hold; a fraction is
    // cut, so 2.7 becomes 2.
    if (!(voices >= 0.0 && voices <= kMaxVoices))
        RefuseDispersion("nb-voices must lie between 0 and " + std::to_string(kMaxVoices));
    return std::make_unique<DispersionPanel>(name, static_cast<int>(voices), p);
}

void DispersionPanel::UpdateAfterChildrenLoading()
{
    // Each child joins the panel's child table under its name and hangs its looks from the
    // panel's, where the image provider and the scale come from.
    for (auto& child : mUnattached)
    {
        SmartComponent& c = *child;
        addAndMakeVisible(c);
        c.AttachToParentDrawable();
        AddChild(std::move(child));
    }
    // Drops the pointers emptied by the moves. The destructor takes an empty list as the sign that
    // the child table owns the children.
    mUnattached.clear();
    OnParamValueChanged(kNoParam);
}

Button& DispersionPanel::GetButton(int which) const
{
    // Values other than 0 and 1 give the import button.
    return which == 0 ? *mReset : which == 1 ? *mExport : *mImport;
}

std::uint32_t DispersionPanel::SelectedTarget()
{
    // The selection's own value, not the list's display, which may hear of a change after this
    // panel; with no valid entry the panel would address the selection parameter itself.
    const int shown = GetParameterController(static_cast<int>(mSelectionId))->GetDiscreteIndex();
    if (shown < 0 || static_cast<std::size_t>(shown) >= mTargets)
        return kNoParam;
    // The + 1 skips the selection at place 0, so choice 2 addresses mParamIds[3].
    return mParamIds[static_cast<std::size_t>(shown) + 1];
}

std::vector<float> DispersionPanel::ValuesOf(std::uint32_t id)
{
    const DeclarativeUI::IParameterController::DataView data = GetParameterController(static_cast<int>(id))->GetDataValue();
    // The size is in bytes and an incomplete float at the end is dropped: 10 bytes give 2 values.
    // Null data gives an empty list, which also keeps memcpy away from the null pointer.
    std::vector<float> values(data.mData != nullptr ? data.mSize / sizeof(float) : 0);
    if (!values.empty())
        std::memcpy(values.data(), data.mData, values.size() * sizeof(float));
    return values;
}

void DispersionPanel::OnParamValueChanged(std::uint32_t)
{
    // The id of the changed parameter is not needed: a new selection and new data for the target
    // both lead to the same reload. Without a valid choice the sliders keep what they show.
    const std::uint32_t target = SelectedTarget();
    if (target == kNoParam)
        return;
    const std::vector<float> values = ValuesOf(target);
    // While this is set WriteVoices returns at once, so values being shown cannot travel back into
    // the parameter.
    mRefreshing = true;
    // The shorter of the two lists sets the limit, so sliders beyond the data keep their old
    // value.
    for (std::size_t i = 0; i < std::min(values.size(), mSliders.size()); ++i)
        mSliders[i]->Show(values[i]);
    mRefreshing = false;
}

void DispersionPanel::BeginVoiceEdit()
{
    mStroke.Begin("Edit Dispersion");
}

void DispersionPanel::EndVoiceEdit()
{
    mStroke.End();
}

void DispersionPanel::WriteVoices()
{
    const std::uint32_t target = SelectedTarget();
    if (mRefreshing || target == kNoParam)
        return;
    // A target stores its voices as one block, so a change to one slider sends the values of the
    // others along with it. Six voices make 24 bytes.
    std::vector<float> values;
    for (const auto& slider : mSliders)
        values.push_back(slider->GetValue());
    mStroke.WriteData(target, values.data(), static_cast<std::uint32_t>(values.size() * sizeof(float)));
}

void DispersionPanel::ResetVoices()
{
    // SetValue writes the whole list for each slider, so six voices cause six writes; the
    // surrounding stroke groups them into one edit.
    mStroke.Begin("Reset Dispersion");
    for (auto& slider : mSliders)
        slider->SetValue(0.0f);
    mStroke.End();
}

std::string DispersionPanel::ExportText()
{
    std::string text;
    for (std::size_t k = 0; k < mTargets; ++k)
    {
        // Writes lines such as "name : 0.250000, -1.000000". ImportText searches for exactly these
        // separators, so both methods must change together.
        text += mParamNames[k + 1] + " : ";
        const std::vector<float> values = ValuesOf(mParamIds[k + 1]);
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i == 0 ? "" : ", ") + DispersionNumber(values[i]);
        text += "\n";
    }
    return text;
}

// Reads the format of ExportText line by line and returns how many lines were written. A line that
// cannot be used is skipped without stopping the rest, and the whole import is one edit.
int DispersionPanel::ImportText(const std::string& text)
{
    juce::StringArray lines;
    lines.addLines(juce::String(text));
    int written = 0;
    mStroke.Begin("Import Dispersion");
    for (const juce::String& line : lines)
    {
        const std::string l = line.toStdString();
        const auto separator = l.find(" : ");
        if (separator == std::string::npos)
            continue;
        // Only the targets: a line naming the selection or a light would write floats into them.
        const std::string name = l.substr(0, separator);
        const auto found = std::find(mParamNames.begin() + 1, mParamNames.begin() + 1 + static_cast<std::ptrdiff_t>(mTargets), name);
        if (found == mParamNames.begin() + 1 + static_cast<std::ptrdiff_t>(mTargets))
            continue;
        std::vector<float> values;
        bool valid = true;
        // The 3 is the length of " : ", so rest starts at the first value.
        std::string rest = l.substr(separator + 3);
        // The test allows start to equal the size, so that a trailing separator yields an empty
        // piece and makes the line invalid: "1, " gives "1" and then "", which is not a number.
        for (std::size_t start = 0; valid && start <= rest.size();)
        {
            const auto comma = rest.find(", ", start);
            const std::string piece = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const std::optional<float> value = DispersionValue(piece);
            valid = value.has_value();
            if (valid)
                values.push_back(*value);
            if (comma == std::string::npos)
                break;
            start = comma + 2;
        }
        // One bad piece drops its whole line, so a target is not left half imported.
        if (!valid || mSliders.empty())
            continue;
        // The target holds one float per voice: a shorter line keeps the voices it does not
        // name, a longer one loses the values past the last voice.
        const auto id = mParamIds[static_cast<std::size_t>(found - mParamNames.begin())];
        const std::vector<float> current = ValuesOf(id);
        // With four voices holding 1, 2, 3, 4, a line of "9, 8" is completed to 9, 8, 3, 4. A
        // voice that the target does not hold either becomes 0.
        for (std::size_t i = values.size(); i < mSliders.size(); ++i)
            values.push_back(i < current.size() ? current[i] : 0.0f);
        values.resize(mSliders.size());
        mStroke.WriteData(id, values.data(), static_cast<std::uint32_t>(values.size() * sizeof(float)));
        ++written;
    }
    mStroke.End();
    // Shows the imported values, since WriteData was called directly and did not go through the
    // sliders.
    OnParamValueChanged(kNoParam);
    return written;
}

void DispersionPanel::ExportValues()
{
    if (mChooser == nullptr)
        mChooser = MidiLearn::MakeToolkitFileChooser();
    // The answer may arrive after the panel has been deleted. The pointer is then null and the
    // callback returns without touching it.
    juce::Component::SafePointer<DispersionPanel> self(this);
    mChooser->ChooseFileToSave("Export", "", "*", [self](const std::string& path) {
        DeclarativeUI::GuiBorder::Run("DispersionPanel export", [&] {
            if (self == nullptr || path.empty())
                return;
            // The arguments ask for UTF-8 without a byte order mark and for plain "\n" line ends.
            juce::File(path).replaceWithText(self->ExportText(), false, false, "\n");
        });
    });
}

void DispersionPanel::ImportValues()
{
    if (mChooser == nullptr)
        mChooser = MidiLearn::MakeToolkitFileChooser();
    juce::Component::SafePointer<DispersionPanel> self(this);
    mChooser->ChooseFileToOpen("Import", "*", [self](const std::string& path) {
        DeclarativeUI::GuiBorder::Run("DispersionPanel import", [&] {
            if (self == nullptr || path.empty())
                return;
            // An import is also limited to 1 << 20 bytes, which is 1048576; a larger file is
            // ignored without a message.
            const juce::File file(path);
            // Only a regular file: a FIFO or device would block the interface reading it.
            if (!file.existsAsFile() || file.getSize() > (1 << 20))
                return;
            self->ImportText(file.loadFileAsString().toStdString());
        });
    });
}

void DispersionPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* clicked, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("DispersionPanel click", [&] {
        // The sender is recognised by its address, and a click from another component does
        // nothing.
        if (clicked == mReset)
            ResetVoices();
        else if (clicked == mExport)
            ExportValues();
        else if (clicked == mImport)
            ImportValues();
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
