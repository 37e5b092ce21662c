#pragma once

#include "PresetBrowser/IBrowserPage.h"

namespace TestSupport {

// A browser page that shows nothing: tests derive from it and override only the calls they record.
class BrowserPageStub : public Norvane::JuceNorvaneLib::Browser::IBrowserPage
{
public:
    void EnterExploreFromHome() override {}
    void EnterLikedPage() override {}
    bool IsHomePageActive() const override { return false; }
    void ShowResultView(bool) override {}
    void ScrollToCurrentPreset() override {}
    void ReturnToSearchBar(bool) override {}
};

} // namespace TestSupport
