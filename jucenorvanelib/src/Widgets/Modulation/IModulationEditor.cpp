/*
 * Reads and checks the modulation counts of an editor node, and runs the delayed showing and
 * hiding of a pop-up editor shared by several owner components. An owner reports the pointer
 * entering or leaving, which starts one of two timers; when a timer fires, the hover state is
 * looked at again before anything changes. The pointer being over the editor itself also keeps it
 * open. Owner, index and owner area are set together in Attach.
 */
#include "Widgets/Modulation/IModulationEditor.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <optional>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

std::uint32_t RequiredModulationCount(const NodeAttributes* a, const char* attribute)
{
    if (a == nullptr || !a->Has(attribute))
        throw CException(std::string("Attribute (") + attribute + ") required not defined", "IModulationEditor",
                         __LINE__);
    const double value = a->Number(attribute, 0.0);
    // Written as a negated comparison so that NaN is refused as well; the range check must precede
    // the cast, which is undefined for values that do not fit.
    if (!(value >= 0.0) || value > 4294967295.0)
        throw CException(std::string("Attribute (") + attribute + ") out of range", "IModulationEditor", __LINE__);
    return static_cast<std::uint32_t>(value);
}

} // namespace

DeclarativeUI::SmartComponent* FindModulationWidget(const DeclarativeUI::ISharedContext& context,
                                                    const std::string& name)
{
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    if (shared == nullptr)
        return nullptr;
    const auto found = shared->mComponents.find(name);
    return found != shared->mComponents.end() ? found->second : nullptr;
}

ModulationEditorAttributes ModulationEditorAttributes::Read(const rapidxml::xml_node<>* node,
                                                            DeclarativeUI::SShared& shared, const std::string& name)
{
    std::optional<NodeAttributes> a;
    if (node != nullptr)
        a.emplace(*node, shared);
    ModulationEditorAttributes out;
    out.mNbSrc = RequiredModulationCount(a ? &*a : nullptr, "nb-src");
    out.mSrcLimit = out.mNbSrc;
    if (a && a->Has("src-limit"))
    {
        const double limit = a->Number("src-limit", out.mNbSrc);
        // A negative, oversized or NaN limit becomes the largest 32-bit value, so it meets the
        // upper bound check below as a huge number instead of being cast out of range.
        out.mSrcLimit = limit >= 0.0 && limit <= 4294967295.0 ? static_cast<std::uint32_t>(limit) : 0xFFFFFFFFu;
    }
    out.mNbDest = RequiredModulationCount(a ? &*a : nullptr, "nb-dest");
    // One knob row per modulation and one byte per source index: larger counts would wrap the
    // source indices and make one parameter controller per slot for ever more slots.
    if (out.mNbSrc > kMaxSources)
        throw CException("[" + name + "] nb-src " + std::to_string(out.mNbSrc) + " above "
                             + std::to_string(kMaxSources),
                         "IModulationEditor", __LINE__);
    if (out.mSrcLimit > kMaxSrcLimit)
        throw CException("[" + name + "] src-limit " + std::to_string(out.mSrcLimit) + " above "
                             + std::to_string(kMaxSrcLimit),
                         "IModulationEditor", __LINE__);
    return out;
}

IModulationEditor::IModulationEditor(const rapidxml::xml_node<>* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
    : ModulationEditorAttributes(Read(node, shared, name))
    , OpenGLRenderedSmartComponent(name)
    , MouseEnterGroup(static_cast<juce::Component&>(*this))
{
}

IModulationEditor::~IModulationEditor()
{
    // Stops ids 0 to 7, so no pending show or hide fires on a destroyed editor.
    for (int id = 0; id < 8; ++id)
        stopTimer(id);
}

bool IModulationEditor::RegisterSignalImpl(const std::string& name)
{
    if (name == "OwnerChanged")
    {
        mOwnerChanged = CreateSignal<void()>(name);
        return true;
    }
    return OpenGLRenderedSmartComponent::RegisterSignalImpl(name);
}

void IModulationEditor::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(context);
    Hide();
}

void IModulationEditor::OwnerEntered(OwnerComp& owner)
{
    stopTimer(kHideTimer);
    // On a change of owner the editor hides at once, and OwnerChanged goes out while mOwner still
    // points to the previous owner; Attach comes after.
    if (mOwner != &owner)
    {
        Hide();
        Emit("OwnerChanged", mOwnerChanged);
    }
    // Runs for an unchanged owner too, which refreshes its index and area in case they have moved.
    Attach(owner);
    startTimer(kShowTimer, kShowHideDelayMs);
}

void IModulationEditor::OwnerLeft()
{
    stopTimer(kShowTimer);
    // The delay gives the pointer time to travel from the owner onto the editor, whose hover then
    // prevents the hiding.
    startTimer(kHideTimer, kShowHideDelayMs);
}

void IModulationEditor::Attach(OwnerComp& owner)
{
    mOwner = &owner;
    mCurrentIndex = owner.GetIndex();
    mOwnerArea = owner.GetBoundsInEditorParent(*this);
}

void IModulationEditor::Forget(OwnerComp& owner)
{
    // Only the current owner can detach the editor; a call from an earlier one must not close it
    // for its successor.
    if (mOwner != &owner)
        return;
    stopTimer(kShowTimer);
    mOwner = nullptr;
    Hide();
}

void IModulationEditor::timerCallback(int timerId)
{
    // Toolkit timers repeat until stopped, so this makes each one fire once. Stopping before the
    // handler also leaves alone a timer that the handler starts again.
    stopTimer(timerId);
    DeclarativeUI::GuiBorder::Run("IModulationEditor timer", [&] { OnTimer(timerId); });
}

void IModulationEditor::OnTimer(int timerId)
{
    if (timerId == kShowTimer)
    {
        // The pointer may have gone during the delay, so the content is built only if the owner or
        // the editor is still hovered.
        if (mOwner != nullptr && (mOwner->IsOwnerHovered() || mHovered))
            UpdateContent();
    }
    else if (timerId == kHideTimer)
    {
        if (mOwner != nullptr && mOwner->IsOwnerHovered())
            return;
        if (!mHovered && isVisible())
            Hide();
    }
}

void IModulationEditor::GroupMouseEnter(const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("IModulationEditor enter", [&] {
        mHovered = true;
        Show();
    });
}

void IModulationEditor::GroupMouseExit(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IModulationEditor exit", [&] {
        mHovered = false;
        // Brings the pointer into the parent's coordinates, in which mOwnerArea is kept. For an
        // untransformed editor at (100, 40), an event at (-5, 10) becomes (95, 50).
        const juce::Point<int> at = getParentComponent() != nullptr
                                        ? getParentComponent()->getLocalPoint(this, e.getPosition())
                                        : e.getPosition() + getPosition();
        // Moving back onto the owner is not leaving, so no hide is scheduled.
        if (mOwnerArea.contains(at))
            return;
        stopTimer(kShowTimer);
        startTimer(kHideTimer, kShowHideDelayMs);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
