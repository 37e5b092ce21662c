/*
 * Ties a list of named text rows to one target component, which it observes but does not own.
 * Setting a target moves the listener registration and then calls the derived class's
 * UpdateFromTarget; deletion of the target takes the same refill path with a null target. Derived
 * classes create rows through AddRow and reach their fields by name, as text or as an evaluated
 * integer.
 */
#include "Debug/DebugComponentEditor.h"

#include "CException.h"
#include "CLog.h"
#include "math/ArithmeticExpression.h"

#include <map>

namespace Norvane::JuceNorvaneLib::Debug {

using DeclarativeUI::SmartComponent;

namespace {

constexpr int kRowHeight = 40;
constexpr int kRowMinWidth = 350;

} // namespace

void InitTitleLabel(SmartComponent& label, juce::Component& parent, const std::string& text)
{
    label.SetTextColour(juce::Colour(kDebugTextColour));
    // A scale of 2 gives a font height of 8; a scale of zero or less counts as 1, so the division
    // stays valid.
    const float scale = label.GetScale() > 0.0f ? label.GetScale() : 1.0f;
    label.SetFont(juce::Font(16.0f / scale), true);
    label.SetText(text);
    parent.addAndMakeVisible(label);
}

DebugComponentEditor::DebugComponentEditor(const std::string& name)
    : ISmartComponentListener(name), SmartComponent(name), mTitle(name + "_title")
{
}

DebugComponentEditor::~DebugComponentEditor()
{
    if (mTarget != nullptr)
        mTarget->RemoveListener(this);
    for (auto& row : mRows)
        row->GetEditor().removeListener(this);
}

void DebugComponentEditor::SetTarget(SmartComponent* target)
{
    if (mTarget != nullptr)
        mTarget->RemoveListener(this);
    // Setting the same target again removes and re-adds the listener, and still refills the rows.
    mTarget = target;
    if (mTarget != nullptr)
        mTarget->AddListener(this);
    UpdateFromTarget();
}

ComponentAttributeEditor& DebugComponentEditor::AddRow(const std::string& row)
{
    // Each row is its own heap object, so the returned reference stays valid when the vector
    // grows.
    mRows.push_back(std::make_unique<ComponentAttributeEditor>(row));
    return *mRows.back();
}

ComponentAttributeEditor* DebugComponentEditor::FindAttributeEditor(const std::string& row) const
{
    // With duplicate names the row added first wins.
    for (const auto& editor : mRows)
        if (editor->getName().toStdString() == row)
            return editor.get();
    return nullptr;
}

void DebugComponentEditor::SetAttributeText(const std::string& row, const std::string& text)
{
    if (ComponentAttributeEditor* editor = FindAttributeEditor(row))
        editor->GetEditor().setText(text, true);
}

std::string DebugComponentEditor::GetAttributeText(const std::string& row) const
{
    const ComponentAttributeEditor* editor = FindAttributeEditor(row);
    return editor != nullptr ? editor->GetEditorText() : std::string();
}

int DebugComponentEditor::GetAttributeValue(const std::string& row) const
{
    const std::string text = GetAttributeText(row);
    // A missing row also arrives as empty text, so neither case is logged.
    if (text.empty())
        return 0;
    try
    {
        // No variables are supplied, and the cast drops the fraction: 3.7 becomes 3, -3.7 becomes
        // -3.
        return static_cast<int>(ArithmeticExpression(text).Evaluate(std::map<std::string, double>{}));
    }
    catch (const CException& e)
    {
        // A typo in a field must not move the component anywhere surprising.
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Debug editor: ", row, " is no expression: ", e.what());
        return 0;
    }
}

void DebugComponentEditor::onSmartComponentDeleted(SmartComponent* component)
{
    // The target is gone: nothing of it may be touched, not even to stop listening.
    if (component != mTarget)
        return;
    // Cleared before the refill, so that UpdateFromTarget and the destructor see no target.
    mTarget = nullptr;
    UpdateFromTarget();
}

void DebugComponentEditor::LayoutChildren()
{
    mTitle.setBounds(25, 0, getWidth(), 50);
    int y = 50;
    for (auto& row : mRows)
    {
        row->setBounds(50, y, std::max(row->getWidth(), kRowMinWidth), kRowHeight);
        y += kRowHeight;
    }
}

} // namespace Norvane::JuceNorvaneLib::Debug
