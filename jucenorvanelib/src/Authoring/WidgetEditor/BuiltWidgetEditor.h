#pragma once

#include "Authoring/WidgetEditor/WidgetEditorSettings.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::Debug {

class BasicUIBuilder;
class WidgetEditor;

// The widget editor with the stand-alone builder of its interface, built from
// "gui_xml/gui-widget-editor-generated.xml"; a description that does not build (or lacks a component
// the panels need) leaves the editor empty, logged. The window shows it; it needs no window.
//
// Thread: the message thread only.
class BuiltWidgetEditor
{
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 700;

    BuiltWidgetEditor(IPresetManager* presetManager, WidgetEditorSettings settings);
    ~BuiltWidgetEditor();
    BuiltWidgetEditor(const BuiltWidgetEditor&) = delete;
    BuiltWidgetEditor& operator=(const BuiltWidgetEditor&) = delete;

    bool IsBuilt() const { return mBuilt; }
    WidgetEditor& GetEditor() const { return *mEditor; }
    const std::string& GetGuiFilePath() const { return mGuiFilePath; }

private:
    std::string mGuiFilePath;
    std::unique_ptr<WidgetEditor> mEditor;
    std::unique_ptr<BasicUIBuilder> mBuilder;
    bool mBuilt = false;
};

} // namespace Norvane::JuceNorvaneLib::Debug
