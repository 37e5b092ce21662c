/*
 * Assembles the editor, its builder and its panels in the order their raw pointers need, and takes
 * them down in reverse. A failure while building is logged and leaves mBuilt false.
 */
#include "Authoring/WidgetEditor/BuiltWidgetEditor.h"

#include "Authoring/WidgetEditor/BasicUIBuilder.h"
#include "Authoring/WidgetEditor/WidgetEditor.h"
#include "CLog.h"

namespace Norvane::JuceNorvaneLib::Debug {

BuiltWidgetEditor::BuiltWidgetEditor(IPresetManager* presetManager, WidgetEditorSettings settings)
    : mGuiFilePath(settings.EditorGuiFile())
{
    mEditor = std::make_unique<WidgetEditor>(presetManager, settings);
    mEditor->setSize(kWidth, kHeight);
    mBuilder = std::make_unique<BasicUIBuilder>(mEditor.get(), 0);
    mEditor->SetBuilder(mBuilder.get());
    if (!mBuilder->BuildUI(mGuiFilePath, "", "", false, nullptr))
    {
        NORVANE_LOG("gui", CLog::Error, "Build ui failed for file " + mGuiFilePath + ": " + mBuilder->GetLastError());
        return;
    }
    try
    {
        // The panels look their components up through the builder, so this has to follow a
        // successful BuildUI. A missing component throws, which skips the line that sets mBuilt.
        mEditor->InitAfterAllGUILoaded(mBuilder->GetContext());
        mBuilt = true;
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("gui", CLog::Error, std::string("Widget editor: ") + e.what());
    }
}

BuiltWidgetEditor::~BuiltWidgetEditor()
{
    // Panels listen to the built components and the builder's actions point into them: panels,
    // then the builder, then the components.
    mEditor->DestroyPanels();
    // The editor only borrows the builder; cleared first, its lookups return null rather than use
    // a destroyed one.
    mEditor->SetBuilder(nullptr);
    mBuilder.reset();
    mEditor.reset();
}

} // namespace Norvane::JuceNorvaneLib::Debug
