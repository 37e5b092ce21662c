#pragma once

// The editor's labels and panels as they are laid out and drawn, for the tests that judge whether
// every label reads and the panels use their page: in process on a built editor, and in a host
// through the module's test entry (TarselTestEditorLayout), which writes the text below.
//
// The text, one line each, fields split by tabs (a tab, a newline or a backslash of a text is
// written as \t, \n or \\):
//   page   <title> <x y w h>
//   label  <x y w h shown> <x y w h own> <x y w h inked> <smallest glyph height> <glyphs>
//          <takes the pointer 0|1> <title> <text> <text as drawn> <tooltip>
//   panel  <x y w h> <title>
//   slot   <x y w h> <rack title> <position from 0> <module named on its strip>
//   cable  <input title> <value index> <cable shown 0|1> <cable at rest 0|1>
//          (a connection a cable manager draws at an input that shows: its plug, and its cable
//          when the source shows too)
//   line   <title> <text>                      (a scrolling line, the value line among them)
//   assignment <host parameter id> <channel> <control>   (a row of the MIDI page's list, as shown)
//   control <x y w h shown> <title> <text>   (a button or a text field that shows, clipped by its parents)
// Rectangles are in the editor root's coordinates but for a label's own area and its ink, which
// are in the label's.
//
// The module's entry writes "editor <n>" before each shown editor's lines, then the popup menus
// that show (MenusText).
//
// Thread: the message thread (the components are read where they are laid out).

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Norvane::WrapperLib::EditorLayoutReport {

// A label that shows (a plain component of the description that shows a text) and the part of
// its bounds its parents let show (a scrolled list clips its rows), in the root's coordinates.
struct ShownLabel
{
    const juce::Component* mComponent = nullptr;
    juce::Rectangle<int> mShown;
};

std::vector<ShownLabel> ShownLabels(juce::Component& root);

// Whether a component of the description is a module panel (a rack, a row of slots, counts as one).
bool IsPanel(const std::string& title);

// The report of what the root shows now.
std::string Text(juce::Component& root);

// The popup menus that show, each as its items read, one line each:
//   menu     <n>
//   menuitem <takes a pick 0|1> <text>
// (a section header or a disabled item takes no pick).
std::string MenusText();

} // namespace Norvane::WrapperLib::EditorLayoutReport
