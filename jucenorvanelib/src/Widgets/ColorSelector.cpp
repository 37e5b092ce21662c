/*
 * Shows a list of named colours in a picker window, one at a time, and carries each picked colour
 * back into the list. mCurrentIndex links the two: ShowCurrentColour goes from list to picker,
 * changeListenerCallback from picker to list, then to the file and the signal.
 */
#include "Widgets/ColorSelector.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "stlutils/PlatformFolders.h"

#include <cstdio>
#include <fstream>
#include <ios>

namespace Norvane::JuceNorvaneLib {

namespace {

constexpr int kPickerOptions = juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop |
                               juce::ColourSelector::showSliders;
constexpr int kDesktopFolder = 3;

std::string LowerHex(std::uint32_t value)
{
    // Eight hexadecimal digits at most, plus the terminator.
    char text[9] = {};
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

} // namespace

ColorSelector::ColorSelector()
    : juce::DocumentWindow("Color Selector", juce::Colours::white, juce::DocumentWindow::allButtons, true)
    , mColourSelector(kPickerOptions, 4, 7)
{
    RegisterSignal("ColorChanged", DeclarativeUI::SignatureOf<void()>, &mColorChanged);
    // The first colour and its index must be in place before ShowCurrentColour, which does nothing
    // without a valid index.
    mColours.push_back({0xFFFF0000u, "MyColor"});
    mCurrentIndex = 0;
    // The picker is a member, so the window must not own it. The false keeps the window from
    // resizing itself to its content.
    setContentNonOwned(&mColourSelector, false);
    mColourSelector.addChangeListener(this);
    setVisible(true);
    setResizable(true, true);
    setBounds(getX(), getY(), 400, 200);
    mColourSelector.setSize(getWidth(), getHeight() * 2);
    ShowCurrentColour();
}

ColorSelector::~ColorSelector()
{
    // The picker is destroyed before the window base, so it is unhooked from both the listener
    // list and the window while it still exists.
    mColourSelector.removeChangeListener(this);
    clearContentComponent();
}

std::string ColorSelector::GetColourFilePath()
{
    std::string desktop;
    stlutils::GetSpecialFolder(kDesktopFolder, desktop);
    return desktop + "/color.txt";
}

void ColorSelector::ShowCurrentColour()
{
    if (mCurrentIndex < 0 || static_cast<std::size_t>(mCurrentIndex) >= mColours.size())
        return;
    const NamedColour& current = mColours[static_cast<std::size_t>(mCurrentIndex)];
    setName("Color Selector : " + current.mName);
    // The notification makes the picker report a changed colour to changeListenerCallback, so
    // stepping to another colour also rewrites the file and emits the signal.
    mColourSelector.setCurrentColour(juce::Colour(current.mColour), juce::sendNotification);
}

void ColorSelector::SaveToFile() const
{
    std::ofstream file(GetColourFilePath(), std::ios::out | std::ios::trunc);
    if (!file)
        return;
    for (const NamedColour& entry : mColours)
        file << entry.mName << " : " << LowerHex(entry.mColour) << "\n";
}

void ColorSelector::StepCurrentColour(int step)
{
    if (mColours.empty())
        return;
    const int count = static_cast<int>(mColours.size());
    // Adding count after the first remainder handles steps below zero: from index 0 by -1 among 3
    // colours gives -1, then 2. A step larger than the list works too.
    mCurrentIndex = ((mCurrentIndex + step) % count + count) % count;
    ShowCurrentColour();
}

bool ColorSelector::keyStateChanged(bool isKeyDown)
{
    DeclarativeUI::GuiBorder::Run("ColorSelector::keyStateChanged", [&] {
        if (!isKeyDown)
            return;
        if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::backspaceKey))
            StepCurrentColour(-1);
        else if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
            StepCurrentColour(1);
    });
    // Every key change is reported as handled, including releases and keys that do nothing here.
    return true;
}

void ColorSelector::closeButtonPressed()
{
    // Hiding leaves the object, its colours and its connections alive.
    setVisible(false);
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    DeclarativeUI::GuiBorder::Run("ColorSelector::changeListenerCallback", [&] {
        if (source == &mColourSelector && mCurrentIndex >= 0 && static_cast<std::size_t>(mCurrentIndex) < mColours.size())
        {
            juce::Colour picked = mColourSelector.getCurrentColour();
            // With the alpha channel among the picker's options the picked alpha is kept. Without
            // that option the user could not see or set it, so the colour would be made opaque.
            if ((kPickerOptions & juce::ColourSelector::showAlphaChannel) == 0)
                picked = picked.withAlpha(static_cast<juce::uint8>(0xFF));
            mColours[static_cast<std::size_t>(mCurrentIndex)].mColour = picked.getARGB();
        }
        // The file is written before the signal, so a listener that reads it finds the new
        // colours.
        SaveToFile();
        mColorChanged();
    });
}

} // namespace Norvane::JuceNorvaneLib
