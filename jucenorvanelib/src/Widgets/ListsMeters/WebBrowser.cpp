/*
 * Puts the fixed loading text in white both at construction and again in SetWidgetAttributes,
 * which sets nothing else, and creates the two URL signals under the names other code looks up.
 */
#include "Widgets/ListsMeters/WebBrowser.h"

namespace Norvane::JuceNorvaneLib::Widgets {

WebBrowser::WebBrowser(const std::string& name, const std::string& url) : SmartComponent(name), mUrl(url)
{
    SetTextColour(juce::Colour(0xffffffff));
    SetText(kLoadingText);
    mNewUrl = CreateSignal<void(const std::string&)>("newurl");
    mNewUrlFinished = CreateSignal<void(const std::string&)>("newurlfinished");
}

WebBrowser::~WebBrowser() = default;

void WebBrowser::SetWidgetAttributes()
{
    SetTextColour(juce::Colour(0xffffffff));
    SetText(kLoadingText);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
