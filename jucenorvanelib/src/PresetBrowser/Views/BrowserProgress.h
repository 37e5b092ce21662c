#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class IStatusBar;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The browser page's progress bar ("Browser Progress", any status bar kind): it shows how far the
// work the musician waits for has come, an import or the first fill of the preset index, and is
// hidden once that work ends. An import goes first: while one runs a fill's progress waits, and
// shows again when the import ends before the fill does. A share outside 0..1 shows the bar
// moving without an amount (a step whose length is not known yet).
//
// Thread: the message thread only.
class BrowserProgress
{
public:
    static constexpr const char* kBarName = "Browser Progress";
    static constexpr const char* kImportText = "Importing";
    static constexpr const char* kFillText = "Indexing presets";

    // Finds the bar among the page's children; without one the other calls do nothing.
    void Bind(DeclarativeUI::SmartComponent& page);

    void ShowImport(double share);
    void EndImport();
    void ShowFill(double share);
    void EndFill();

    Widgets::IStatusBar* GetBar() const { return mBar; }
    // The share the bar shows (it reads it through a pointer while it runs).
    double GetShare() const { return mShare; }

private:
    void Show(double share, const char* status);
    void Hide();

    Widgets::IStatusBar* mBar = nullptr;
    double mShare = 0.0;
    bool mImporting = false;
    bool mFilling = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
