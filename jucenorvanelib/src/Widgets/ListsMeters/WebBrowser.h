#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <boost/signals2/signal.hpp>

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The place of a web view in a GUI description ("webbrowser"): it keeps a URL and shows "Loading..."
// in white. It renders and loads nothing; "newurl" and "newurlfinished" exist for other code to
// emit and connect, this component never emits them.
//
// Thread: the message thread only.
class WebBrowser : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kLoadingText = "Loading...";

    WebBrowser(const std::string& name, const std::string& url);
    ~WebBrowser() override;

    const std::string& GetStartUrl() const { return mUrl; }
    void visibilityChanged() override {}
    // The placeholder's text stays, whatever text attributes the element has.
    void SetWidgetAttributes() override;

private:
    std::string mUrl;
    boost::signals2::signal<void(const std::string&)>* mNewUrl = nullptr;
    boost::signals2::signal<void(const std::string&)>* mNewUrlFinished = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
