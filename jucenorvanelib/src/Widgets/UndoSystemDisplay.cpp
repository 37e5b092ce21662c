/*
 * Keeps a pair of undo and redo buttons in step with an undo history owned elsewhere. Create
 * builds the display from its XML element, and UpdateAfterChildrenLoading must run next, because
 * it finds the buttons and subscribes to the history and to their mouse events. From then on
 * history changes and mouse entries both lead to Refresh, which recomputes the enabled states and
 * tooltips from the history itself. Clicks go the other way, straight to the undo system.
 */
#include "Widgets/UndoSystemDisplay.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/Button.h"

#include <CException.h>
#include <XMLUtils.h>

#include <algorithm>
#include <limits>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

namespace {

// Sets the tooltip through the component's attribute table, by the attribute's name.
void SetTooltip(SmartComponent& component, const std::string& text)
{
    component.GetAttributesMap().GetAttributeAccessor("tooltip").setter(component, DeclarativeUI::AttributeValue(text));
}

} // namespace

UndoSystemDisplay::UndoSystemDisplay(const std::string& name, IUndoSystemGetter& getter)
    : SmartComponent(name), DeclarativeUI::ISmartComponentListener(name + "_Listener"), mGetter(getter)
{
}

// Registration happens in UpdateAfterChildrenLoading, so a display destroyed before that, or after
// a missing button made it throw, has nothing to remove.
UndoSystemDisplay::~UndoSystemDisplay()
{
    if (mRegistered)
        mGetter.RemoveListener(this);
}

std::unique_ptr<UndoSystemDisplay> UndoSystemDisplay::Create(const rapidxml::xml_node<>& element,
                                                             const std::string& name, DeclarativeUI::SShared& shared,
                                                             IUndoSystemGetter* getter)
{
    if (getter == nullptr)
        throw CException("[UndoSystemDisplay] " + name + ": this interface has no undo system to show",
                         "UndoSystemDisplay", __LINE__);
    auto display = std::make_unique<UndoSystemDisplay>(name, *getter);
    const int length = XMLUtils::GetAttributeValue<int>("tooltip-max-length", &element, shared.GetStyleOf(&element),
                                                        shared.GetNumericConstants(),
                                                        static_cast<int>(kDefaultMaxTooltipLength),
                                                        std::numeric_limits<int>::max());
    // A negative length becomes 0. Cast directly, -1 would turn into the largest unsigned value
    // and switch the cutting off.
    display->SetMaxTooltipLength(static_cast<unsigned>(std::max(length, 0)));
    return display;
}

// With maxLength 10, a 12-byte text keeps 7 bytes and gains "...", 10 in all; a text of exactly 10
// bytes is cut too. Testing maxLength against the ellipsis first avoids an unsigned wrap below 3.
// At least 3 bytes are kept, so "Undo" with maxLength 0 gives "Und...".
std::string UndoSystemDisplay::CutTooltip(const std::string& text, unsigned maxLength)
{
    const std::size_t ellipsis = std::char_traits<char>::length(kEllipsis);
    if (text.size() < maxLength)
        return text;
    const std::size_t kept = std::max<std::size_t>(maxLength > ellipsis ? maxLength - ellipsis : 0, ellipsis);
    return text.substr(0, kept) + kEllipsis;
}

void UndoSystemDisplay::UpdateAfterChildrenLoading()
{
    const auto button = [this](const char* name) {
        auto* found = dynamic_cast<Button*>(FindChild(name, false, 1));
        if (found == nullptr)
            throw CException("[UndoSystemDisplay] " + getName().toStdString() + " needs a button child named " + name,
                             "UndoSystemDisplay", __LINE__);
        return found;
    };
    // All three lookups come before any registration, so a missing button throws before the
    // display listens to anything.
    mUndo = button("Undo");
    mRedo = button("Redo");
    mShowHistory = button("ShowHistory");
    if (!mRegistered)
    {
        mGetter.AddListener(this);
        mRegistered = true;
    }
    for (Button* b : {mUndo, mRedo, mShowHistory})
        b->AddListener(this);
    Refresh();
}

// Gives the verb alone, or the verb with the quoted name, as in Undo "Cutoff". The name is asked
// for only when the action is possible, so index need not exist otherwise. The cut applies to the
// whole text, verb and quotes included.
std::string UndoSystemDisplay::TransactionTooltip(const char* verb, bool possible, const Button& button,
                                                  std::uint32_t index) const
{
    std::string text = verb;
    if (possible && !button.GetDisplayOnlyParamName())
        text += " \"" + mGetter.GetUndoSystem().GetTransactionName(index) + "\"";
    return CutTooltip(text, mMaxTooltipLength);
}

void UndoSystemDisplay::Refresh()
{
    if (mUndo == nullptr || mRedo == nullptr)
        return;
    const IUndoSystem& undo = mGetter.GetUndoSystem();
    const bool canUndo = undo.CanUndo();
    const bool canRedo = undo.CanRedo();
    mUndo->setEnabled(canUndo);
    mRedo->setEnabled(canRedo);
    // The current index is that of the last applied transaction: at 4, Undo names transaction 4
    // and Redo names 5. A negative index is raised to 0 before the cast to unsigned.
    const auto current = static_cast<std::uint32_t>(std::max(undo.GetCurrentTransactionIndex(), 0));
    SetTooltip(*mUndo, TransactionTooltip("Undo", canUndo, *mUndo, current));
    SetTooltip(*mRedo, TransactionTooltip("Redo", canRedo, *mRedo, current + 1));
}

void UndoSystemDisplay::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& /*e*/)
{
    // The null test matters before the buttons are found: mUndo is then null too and would match a
    // null component. Clicks on ShowHistory are not handled here.
    if (component == nullptr || (component != mUndo && component != mRedo))
        return;
    if (component == mUndo)
        mGetter.GetUndoSystem().Undo();
    else
        mGetter.GetUndoSystem().Redo();
    // The button is put back to its untoggled state after each click. The static_cast holds
    // because component is mUndo or mRedo at this point.
    static_cast<Button*>(component)->SetToggleState(false);
}

void UndoSystemDisplay::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& /*e*/)
{
    if (component == mUndo || component == mRedo || component == mShowHistory)
        Refresh();
}

void UndoSystemDisplay::OnUndoSystemChanged()
{
    Refresh();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
