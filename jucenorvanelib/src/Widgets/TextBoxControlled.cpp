#include "Widgets/TextBoxControlled.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/TextBoxNumber.h"

#include <CException.h>
#include <CLog.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

bool IsNumeric(std::int32_t dataType)
{
    return dataType == TextBox::Dec || dataType == TextBox::Hex;
}

// A discrete index plus offset; negative values stay readable in a decimal box.
std::string FormatIndex(std::int64_t value, bool hex)
{
    if (!hex)
        return std::to_string(value);
    std::ostringstream out;
    out << "0x" << std::hex << static_cast<std::uint32_t>(value);
    return out.str();
}

} // namespace

TextBoxControlled::TextBoxControlled(const std::string& name, const STextBoxAttribute& record,
                                     DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : TextBox(name, record), IViewControlled(generator, {paramId}, this)
{
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    if (!controller->IsDataParameter())
    {
        if (!controller->IsDiscrete())
            NORVANE_THROW(name + ": TextBox parameter must be data or discrete.");
        if (!IsNumeric(GetDataType()))
            NORVANE_THROW(name + ": TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".");
    }
    UpdateFromParameter();
}

TextBoxControlled::~TextBoxControlled()
{
    // A box destroyed in the middle of an edit still ends the host's gesture.
    DeclarativeUI::GuiBorder::Run("TextBoxControlled::~TextBoxControlled", [&] { CloseGesture(); });
}

void TextBoxControlled::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    UpdateFromParameter();
}

std::string TextBoxControlled::TextOfParameter()
{
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    const bool hex = GetDataType() == Hex;
    if (controller->IsDataParameter())
    {
        if (!IsNumeric(GetDataType()))
            return controller->GetDataText();
        const DataBlock data = controller->GetDataValue();
        const auto* bytes = static_cast<const std::uint8_t*>(data.mData);
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; bytes != nullptr && i < std::min<std::uint32_t>(4, data.mSize); ++i)
            value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        return TextBoxNumber::Format(value, hex);
    }
    const int count = controller->GetNbDiscreteValues();
    const int index = DeclarativeUI::DiscreteIndexOf(controller->GetValue(), count);
    return FormatIndex(static_cast<std::int64_t>(index) + GetDiscreteOffset(), hex);
}

void TextBoxControlled::UpdateFromParameter()
{
    std::string text = TextOfParameter();
    if (text.empty() && GetForceEmptyText() && !IsEditing())
        text = GetEmptyText();
    if (text != GetText())
    {
        SmartComponent::SetText(text);
        // A click on an ellipsized box puts the full text back into the editor and applies it: a
        // stale one would be written to the parameter.
        if (GetTextPart().GetEllipsize())
            SetFullText(GetText());
        GetEditor().setText(juce::String::fromUTF8(GetText().c_str()), false);
        if (GetHideEditorWhenNotFocused() && !IsEditing())
            ShowEditorOnlyWhenEmpty();
        repaint();
    }
    Emit("TextUpdated", mTextUpdated, GetText());
}

bool TextBoxControlled::RegisterSignalImpl(const std::string& name)
{
    if (name != "TextUpdated")
        return TextBox::RegisterSignalImpl(name);
    mTextUpdated = CreateSignal<void(const std::string&)>("TextUpdated");
    return true;
}

void TextBoxControlled::NotifyTextChanged()
{
    TextBox::NotifyTextChanged();
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    if (!mGestureBegun && IsUserChange())
    {
        controller->BeginEdit();
        mGestureBegun = true;
    }
    if (controller->IsDataParameter())
        WriteData();
    else
        WriteDiscrete();
}

std::vector<std::uint8_t> TextBoxControlled::EncodeText(const std::string& text) const
{
    if (!IsNumeric(GetDataType()))
        return {text.begin(), text.end()};
    const bool hex = GetDataType() == Hex;
    const TextBoxNumber number = TextBoxNumber::Read(text, hex);
    if (number.mStatus == TextBoxNumber::Status::NoDigit)
    {
        NORVANE_LOG("gui", CLog::Error, "the text entered in textbox is non ", hex ? "hexa" : "", "decimal : ", text);
        return {};
    }
    if (number.mStatus == TextBoxNumber::Status::TooBig)
        NORVANE_LOG("gui", CLog::Warning, "the integer entered in textbox is too big : ", text, ".");
    std::vector<std::uint8_t> bytes(4);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(number.mValue >> (8 * i));
    return bytes;
}

void TextBoxControlled::WriteData()
{
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    std::vector<std::uint8_t> bytes = EncodeText(GetText());
    bytes.resize(controller->GetDataSize(), 0);
    controller->SetDataValueFromGui(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true);
    // Shown as stored (cut to the parameter's size), whether or not the controller reports back.
    UpdateFromParameter();
}

void TextBoxControlled::WriteDiscrete()
{
    const std::string text = GetText();
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    const int count = controller->GetNbDiscreteValues();
    if (text.empty() || text.size() >= 10 || count < 1)
    {
        UpdateFromParameter();
        return;
    }
    errno = 0;
    const long long read = std::strtoll(text.c_str(), nullptr, GetDataType() == Hex ? 16 : 10);
    long long index = read - GetDiscreteOffset();
    bool refresh = false;
    if (index >= count)
    {
        index = count - 1;
        refresh = true;
    }
    if (index < 0)
    {
        index = 0;
        refresh = true;
    }
    const float normalized = count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    SetNotifiedParamsValue(refresh, normalized);
    // The clamped value shows even when the stored one did not change (no report comes then).
    if (refresh)
        UpdateFromParameter();
}

void TextBoxControlled::NotifyEditFinished(bool validated)
{
    TextBox::NotifyEditFinished(validated);
    CloseGesture();
}

void TextBoxControlled::textEditorFocusLost(juce::TextEditor& editor)
{
    TextBox::textEditorFocusLost(editor);
    // A focus loss that nobody validates still ends the edit: a gesture left open would merge the
    // next edits into it and keep the host's automation latched.
    DeclarativeUI::GuiBorder::Run("TextBoxControlled::textEditorFocusLost", [&] {
        if (!IsEditing())
            CloseGesture();
    });
}

void TextBoxControlled::CloseGesture()
{
    if (!mGestureBegun)
        return;
    mGestureBegun = false;
    GetParameterController(kCurrent)->EndEdit();
}

void TextBoxControlled::paint(juce::Graphics& g)
{
    TextBox::paint(g);
    // Last, as every bound control: the MIDI-learn tint over the body (the text stays on top, the
    // editor being a child) and the learn outline.
    PaintMidiAssignOverlay(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
