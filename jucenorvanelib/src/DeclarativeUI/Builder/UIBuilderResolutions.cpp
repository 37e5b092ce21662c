// Resolutions of the root view, its size and scale, the image folder for the display, and skins.
#include "DeclarativeUI/Builder/UIBuilder.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/SmartComponentXmlReader.h"
#include "DeclarativeUI/ViewComp.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "DeclarativeUI/Builder/IResolutionListener.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// "90%" reads 90: the last character is dropped and the leading decimal integer read.
std::optional<int> NumberOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    try
    {
        // The last character goes whatever it is, so a name without a sign is misread: "100" gives
        // 10. A single character leaves nothing to parse, and stoi throws for that as it does for
        // text without leading digits or a value beyond int; all become nullopt.
        return std::stoi(text.substr(0, text.size() - 1), nullptr, 10);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

} // namespace

// Replaces the resolution list; a null node leaves it empty. The order matters to the rest of the
// class: the last entry is the reference for the scale and the fallback size, and with a size
// parameter each index must match that parameter's value.
void UIBuilder::BuildResolutionsNode(const rapidxml::xml_node<>* node)
{
    mShared.mResolutions.clear();
    if (node == nullptr)
        return;
    for (auto* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        if (std::string_view(child->name(), child->name_size()) == "xmlfile")
        {
            // The included file goes through this function again, which clears entries read so far
            // and fills the list from its own element. The break then ignores later siblings, and
            // the checks below run once more on the resulting list.
            IncludeXmlFile(*child);
            break;
        }
        const auto* name = FindXmlAttribute(child, "name");
        XMLUtils::CheckRequiredAttribute(name, __FILE__, __LINE__, "name");
        SShared::Resolution resolution;
        resolution.mName.assign(name->value(), name->value_size());
        const auto* path = FindXmlAttribute(child, "path");
        // Without a path the name serves as image folder, so a resolution named "100%" uses the
        // folder "100%".
        resolution.mPath = path != nullptr ? std::string(path->value(), path->value_size()) : resolution.mName;
        const std::string context = "resolution " + resolution.mName;
        // A window no host could draw is no resolution.
        constexpr int kMax = static_cast<int>(kMaxComponentExtent);
        resolution.mWidth = XMLUtils::GetRequiredAttributeValue<int>("w", child, nullptr, mShared.mVariables, kMax, context);
        resolution.mHeight = XMLUtils::GetRequiredAttributeValue<int>("h", child, nullptr, mShared.mVariables, kMax, context);
        mShared.mResolutions.push_back(std::move(resolution));
    }
    // The remaining steps only tie the list to a size parameter; without one, any list is
    // accepted.
    if (mShared.mSizeParamId == SShared::kNoParamId)
        return;
    if (mSizeController == nullptr)
        mSizeController = CreateParameterController(mShared.mSizeParamId, nullptr, nullptr);
    const auto& names = mSizeController->GetValueNames();
    // Gives images a folder until SelectImageResolution picks one for the actual display.
    if (!mShared.mResolutions.empty())
        SetImageFolder(mShared.mResolutions.back().mPath);
    if (names.size() != mShared.mResolutions.size())
        throw CException("The resolutions node doesn't match the size parameter: The number of resolutions is not the same.",
                         __FILE__, __LINE__);
    // Names are compared position by position because SetResolution turns a list index into a
    // parameter value. The same names in another order would select the wrong size.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] != mShared.mResolutions[i].mName)
            throw CException("The resolutions node doesn't match the size parameter: Got \"" + names[i]
                                 + "\" in param, \"" + mShared.mResolutions[i].mName + "\" in resolution node.",
                             __FILE__, __LINE__);
}

// The match is exact and the first of equal names wins. Callers must test for -1 before converting
// the result to an unsigned index.
int UIBuilder::IndexOfResolution(const std::string& name) const
{
    const auto& list = mShared.mResolutions;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].mName == name)
            return static_cast<int>(i);
    return -1;
}

// Makes the named resolution current and carries it to the size parameter, the images, the root
// size and the window resizers, in that order.
void UIBuilder::SetResolution(const std::string& name)
{
    // Writing the parameter or resizing the root can lead back here. Such an inner call is
    // dropped, and the outer one completes with its own name.
    if (mInSetResolution)
        return;
    mInSetResolution = true;
    auto* view = dynamic_cast<ViewComp*>(mRootView);
    if (view != nullptr)
        view->mChangingResolution = true;
    // Stored before the lookup because SelectImageResolution and UpdateRootCompSize read it from
    // there. An unknown name is stored too, and NeighbourResolution then treats the view as having
    // no current size.
    mShared.mCurrentResolution = name;
    const int index = IndexOfResolution(name);
    const auto& list = mShared.mResolutions;
    if (index < 0)
    {
        if (!name.empty())
            NORVANE_LOG("gui", CLog::Error, "Resolution " + name + " not found in UIBuilder");
        // For an unknown or empty name the root takes the last entry's size, while scale, images
        // and parameter stay as they are. Only a non-empty name is logged.
        if (!list.empty())
            mRootView->SetSize(list.back().mWidth, list.back().mHeight);
    }
    else
    {
        if (mShared.mSizeParamId != SShared::kNoParamId && mShared.mHost == SShared::Host::Editor)
        {
            if (mSizeController == nullptr)
                mSizeController = CreateParameterController(mShared.mSizeParamId, nullptr, nullptr);
            const auto count = static_cast<int>(mSizeController->GetValueNames().size());
            // Spreads the indices evenly over 0 to 1: with five values, index 2 gives 2 / 4 = 0.5.
            // A single value maps to 0, which avoids dividing by zero.
            const float target = count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
            // Writes only a real change, so applying the value the parameter already holds causes
            // no edit.
            if (mSizeController->GetValue() != target)
                mSizeController->SetValueFromGui(true, target);
        }
        // The image folder is chosen before the root is resized, so the layout that follows meets
        // the new images.
        SelectImageResolution();
        UpdateRootCompSize();
        // The root took the resolution's own size: the resizers that are on grow it again.
        std::erase_if(mWindowResizers, [](const WindowResizerEntry& entry) { return entry.mComponent == nullptr; });
        // Entries whose component has been destroyed were dropped just above, since their resizer
        // pointer must not be followed any more.
        for (const WindowResizerEntry& entry : mWindowResizers)
            entry.mResizer->OnResolutionChanged();
    }
    if (view != nullptr)
        view->mChangingResolution = false;
    mInSetResolution = false;
}

// Derives the interface scale from the names, not from the widths: "75%" in a list ending with
// "150%" gives 75 / 150 = 0.5. Names must therefore be numbers with a trailing sign. Outside the
// editor neither scale nor size is touched.
void UIBuilder::UpdateRootCompSize()
{
    const int index = IndexOfResolution(mShared.mCurrentResolution);
    if (index < 0)
        return;
    const auto& entry = mShared.mResolutions[static_cast<std::size_t>(index)];
    const auto current = NumberOf(entry.mName);
    if (!current)
    {
        NORVANE_LOG("gui", CLog::Error,
                    "Resolution " + mShared.mCurrentResolution + " Invalid name, should be of type 90% ");
        return;
    }
    if (mShared.mHost != SShared::Host::Editor)
        return;
    const auto reference = NumberOf(mShared.mResolutions.back().mName);
    // A reference that is unreadable or zero can't serve as divisor, and the previous scale and
    // size are kept.
    if (!reference || *reference == 0)
        return;
    const float previousScale = mScaleFactor;
    mScaleFactor = static_cast<float>(*current) / static_cast<float>(*reference);
    auto* view = dynamic_cast<ViewComp*>(mRootView);
    // The render context gets the scale before SetSize, so a layout started by the resize already
    // works with it.
    if (view != nullptr)
        view->GetRenderContext().mUIScale = mScaleFactor;
    mRootView->SetSize(entry.mWidth, entry.mHeight);
    // The layout only reaches the widgets whose bounds changed: those sized by the scale itself (an
    // area capped at a scaled maximum, say) hear of it now.
    if (mScaleFactor != previousScale)
        mRootView->UpdateDisplayScale();
    // Menus and combo lists open in the look and feel's popup font: it follows the interface's
    // scale. The root view keeps the process-wide look and feel alive.
    if (view != nullptr)
        LookAndFeel::NLookAndFeel::GetInstance().ScalePopupMenuFont(mScaleFactor);
}

void UIBuilder::AddWindowResizer(juce::Component& component, IResolutionListener& resizer)
{
    // The resizer is held as a plain pointer without ownership. Its validity is judged by the
    // component's safe pointer, so the resizer must live at least as long as that component.
    mWindowResizers.push_back({juce::Component::SafePointer<juce::Component>(&component), &resizer});
}

// A display query, when set, replaces the desktop entirely, including its empty answer. Callers
// must cope with no display being found.
std::optional<UIBuilder::DisplayInfo> UIBuilder::DisplayAt(juce::Point<int> point) const
{
    if (mDisplayQuery)
        return mDisplayQuery(point);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(point);
    if (display == nullptr)
        return std::nullopt;
    return DisplayInfo{display->userArea, display->scale};
}

void UIBuilder::SetImageFolder(const std::string& folder)
{
    mImageFolder = folder;
    // The pictures of every build follow the resolution chosen last: the manager reloads the ones
    // it holds when the folder changes.
    LookAndFeel::NorvaneImageManager::GetInstance().SetImageSize(folder);
}

// Picks images with enough pixels for the display that holds the root's top left corner. If the
// name is unreadable or no display is found, the folder stays unchanged.
void UIBuilder::SelectImageResolution()
{
    const int index = IndexOfResolution(mShared.mCurrentResolution);
    if (index < 0)
        return;
    const auto current = NumberOf(mShared.mResolutions[static_cast<std::size_t>(index)].mName);
    const auto display = DisplayAt(mRootView->localPointToGlobal(juce::Point<int>()));
    if (!current || !display)
        return;
    for (const auto& entry : mShared.mResolutions)
    {
        const auto path = NumberOf(entry.mPath);
        // An image size divided by the display scale must reach the current size. At scale 2 with
        // "100%" current, path "100%" gives 50 and is passed over, while "200%" gives 100 and is
        // taken. The first match in list order wins, and paths without a number are skipped.
        if (path && static_cast<double>(*path) * (1.0 / display->mScale) >= static_cast<double>(*current))
        {
            SetImageFolder(entry.mPath);
            return;
        }
    }
    // No folder is large enough, so the last entry's images are used.
    SetImageFolder(mShared.mResolutions.back().mPath);
}

void UIBuilder::FitResolutionToScreen()
{
    if (const auto display = DisplayAt(mRootView->localPointToGlobal(juce::Point<int>())))
        FitResolutionToDisplay(display->mUserArea.getWidth(), display->mUserArea.getHeight(), display->mScale);
}

// Prefers the size the parameter already holds, provided it is smaller than the area in both
// directions. Otherwise an entry is chosen from the list. An empty list changes nothing.
void UIBuilder::FitResolutionToDisplay(int width, int height, double scale)
{
    const auto& list = mShared.mResolutions;
    if (list.empty())
        return;
    if (mShared.mSizeParamId != SShared::kNoParamId)
    {
        if (mSizeController == nullptr)
            mSizeController = CreateParameterController(mShared.mSizeParamId, nullptr, nullptr);
        const int i = mSizeController->GetDiscreteIndex();
        // The index comes from the parameter, so it is checked against the list before use.
        if (i >= 0 && static_cast<std::size_t>(i) < list.size() && list[static_cast<std::size_t>(i)].mWidth < width
            && list[static_cast<std::size_t>(i)].mHeight < height)
        {
            SetResolution(list[static_cast<std::size_t>(i)].mName);
            return;
        }
    }
    // The first entry stands even when nothing fits. The loop doesn't stop at a match, so the last
    // fitting entry in list order is chosen, which is the largest only in an ascending list.
    std::string chosen = list.front().mName;
    for (const auto& entry : list)
        if (entry.mWidth < static_cast<double>(width) * scale && entry.mHeight < height)
            chosen = entry.mName;
    SetResolution(chosen);
}

bool UIBuilder::FitsScreen(const SShared::Resolution& resolution) const
{
    const auto display = DisplayAt(mRootView->localPointToGlobal(juce::Point<int>()));
    // An exact fit counts. With no display known, the resolution is taken to fit, so stepping up
    // isn't blocked.
    return !display
           || (resolution.mWidth <= display->mUserArea.getWidth() && resolution.mHeight <= display->mUserArea.getHeight());
}

bool UIBuilder::SelectNextResolution()
{
    return SelectNeighbourResolution(+1);
}

bool UIBuilder::SelectPreviousResolution()
{
    return SelectNeighbourResolution(-1);
}

// The steps go by size, which is the list's order when it is sorted: a description drawn at a middle
// size lists its drawn size last (the reference and fallback) and the larger sizes before it. With
// no current size, "previous" selects the last entry and "next" nothing.
std::optional<std::size_t> UIBuilder::NeighbourResolution(int direction) const
{
    const auto& list = mShared.mResolutions;
    const int current = IndexOfResolution(mShared.mCurrentResolution);
    if (current < 0)
    {
        if (direction > 0 || list.empty())
            return std::nullopt;
        return list.size() - 1;
    }
    // A name without a readable number counts as size 0.
    const auto size = [&](std::size_t i) { return NumberOf(list[i].mName).value_or(0); };
    const int from = size(static_cast<std::size_t>(current));
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const int n = size(i);
        // Only steps up are tested against the screen, so a view already too large can still be
        // made smaller.
        const bool beyond = direction > 0 ? n > from && FitsScreen(list[i]) : n < from;
        // Keeps the candidate nearest to the current size. For 75, 150, 200, 100 with 100 current,
        // "next" finds 150 and "previous" 75. The comparison is strict, so the first of equal
        // sizes stays.
        if (beyond && (!chosen || (direction > 0 ? n < size(*chosen) : n > size(*chosen))))
            chosen = i;
    }
    return chosen;
}

bool UIBuilder::SelectNeighbourResolution(int direction)
{
    // False means that no step was possible and nothing was changed.
    const std::optional<std::size_t> chosen = NeighbourResolution(direction);
    if (!chosen)
        return false;
    SetResolution(mShared.mResolutions[*chosen].mName);
    return true;
}

// Only stores the choice; mCurrentSkin keeps its value until SelectSkin reads the setting again.
// Without a rebuild request the visible skin therefore stays as it is. The current name and names
// not in the list are ignored.
void UIBuilder::SetSkin(const std::string& name, bool rebuild)
{
    if (name == mShared.mCurrentSkin)
        return;
    const auto& skins = mShared.mSkins;
    if (std::none_of(skins.begin(), skins.end(), [&](const SShared::Skin& s) { return s.mName == name; }))
        return;
    StoreSkinSetting(name);
    if (rebuild && mBaseView != nullptr)
        mBaseView->RequestRebuild();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
