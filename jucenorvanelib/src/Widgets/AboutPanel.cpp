/*
 * Fills the about panel's children with product texts once they are loaded, then listens to its
 * two content components so that a click on them hides the panel just as a click on the panel
 * does. The content pointers are borrowed: they are looked up after loading, cleared when a
 * component reports its deletion, and used in the destructor to unregister from whatever is left.
 */
#include "Widgets/AboutPanel.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Preset/PresetUpgrade.h"

#include <array>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kProductTitle = "Tarsel3";

std::string BuildNumber(std::string_view version)
{
    const std::size_t dot = version.rfind('.');
    return std::string(dot == std::string_view::npos ? version : version.substr(dot + 1));
}

} // namespace

AboutPanel::AboutPanel(const std::string& name) : SmartComponent(name), ISmartComponentListener(name)
{
}

AboutPanel::~AboutPanel()
{
    // A pointer that is still set belongs to a component that has not reported its deletion, so it
    // must forget this listener before the panel goes.
    if (mContent != nullptr)
        mContent->RemoveListener(this);
    if (mScrollableContent != nullptr)
        mScrollableContent->RemoveListener(this);
}

std::string AboutPanel::TextFor(const std::string& suffix)
{
    if (suffix == "_Version")
        return kRunningProductVersion;
    if (suffix == "_Name")
        return kProductTitle;
    // No translation layer runs this build: the architecture is always the native one.
    if (suffix == "_BuildArch")
        return "(x64)";
    if (suffix == "_BuildTime")
    {
        // Both macros are fixed when this source file is compiled, so rebuilding other files alone
        // leaves the text as it was.
        std::string text = __DATE__;
        text.append("-").append(__TIME__).append("_").append(BuildNumber(kRunningProductVersion));
        return text;
    }
    // An unknown suffix gets an empty text.
    return {};
}

void AboutPanel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    for (const char* suffix : {"_Version", "_Name", "_BuildArch", "_BuildTime"})
        if (SmartComponent* child = FindChild(name + suffix, true, 1); child != nullptr && child->GetText().empty())
            child->SetText(TextFor(suffix));
    mContent = FindChild("AboutPanel_Content", false, 1);
    mScrollableContent = FindChild("AboutPanel_ScrollableContent", true, 1);
    for (SmartComponent* content : {mContent, mScrollableContent})
        if (content != nullptr)
            content->AddListener(this);
}

void AboutPanel::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    DeclarativeUI::GuiBorder::Run("AboutPanel::mouseUp", [this] { setVisible(false); });
}

void AboutPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* /*component*/, const juce::MouseEvent& /*e*/)
{
    setVisible(false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets

namespace Norvane::JuceNorvaneLib::Widgets {

// Clearing the pointer here keeps the destructor from calling RemoveListener on a component that
// no longer exists.
void AboutPanel::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mContent)
        mContent = nullptr;
    if (component == mScrollableContent)
        mScrollableContent = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
