/*
 * Splits a text into plain, separator and quoted runs and inserts them one after another into the
 * text box's editor, each in its own colour. SetCodeText scans and cuts, AppendRun inserts, and
 * the whole text is then stored as the component's value.
 */
#include "Widgets/CodeBox.h"

namespace Norvane::JuceNorvaneLib::Widgets {

CodeBox::CodeBox(const std::string& name, const STextBoxAttribute& record)
    : TextBox(name, record), mSeparators{'<', '>', '/', '='}
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> CodeBox::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    return std::make_unique<CodeBox>(name, GetTextBoxAttribute(node, shared));
}

void CodeBox::SetCodeText(const std::string& text)
{
    juce::TextEditor& editor = GetEditor();
    editor.clear();
    // The coloured runs bypass the input filter and the undo history: they are shown, not typed.
    const bool wasReadOnly = editor.isReadOnly();
    editor.setInputFilter(nullptr, false);
    editor.setReadOnly(true);

    // pending is where the plain run not yet written begins, and i is the scanning position. For
    // <a b="c"/> the runs are <, a b, =, "c", / and >. The scan goes by bytes, which is fine for
    // UTF-8 because no byte of a multi-byte character equals a quote or one of these separators.
    std::size_t pending = 0;
    std::size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '"')
        {
            AppendRun(text.substr(pending, i - pending), juce::Colour(kPlainColour));
            // An unclosed quote colours the rest of the text as a string.
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string::npos ? text.size() : close + 1;
            AppendRun(text.substr(i, end - i), juce::Colour(kQuotedColour));
            pending = end;
            // Jumping past the closing quote keeps separators inside a quoted string from being
            // cut out and coloured grey.
            i = end;
            continue;
        }
        if (mSeparators.count(c) != 0)
        {
            AppendRun(text.substr(pending, i - pending), juce::Colour(kPlainColour));
            AppendRun(std::string(1, c), juce::Colour(kSeparatorColour));
            pending = i + 1;
        }
        ++i;
    }
    if (pending < text.size())
        AppendRun(text.substr(pending), juce::Colour(kPlainColour));

    editor.setReadOnly(wasReadOnly);
    InstallDataTypeFilter();
    // The class is named so that no override of SetText in TextBox runs after the coloured runs
    // are in place.
    SmartComponent::SetText(text);
    // The last run may have left grey or orange as the editor's colour, which text typed later
    // would take on.
    editor.setColour(juce::TextEditor::textColourId, juce::Colour(kPlainColour));
}

void CodeBox::AppendRun(const std::string& run, juce::Colour colour)
{
    if (run.empty())
        return;
    juce::TextEditor& editor = GetEditor();
    // The editor gives inserted text the colour set at that moment, so the colour has to come
    // first. Runs go in at the caret, hence the move to the end.
    editor.setColour(juce::TextEditor::textColourId, colour);
    editor.moveCaretToEnd(false);
    editor.insertTextAtCaret(juce::String::fromUTF8(run.c_str(), static_cast<int>(run.size())));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
