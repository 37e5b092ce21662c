#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "Widgets/OpenGLRenderedSmartComponent.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ISharedContext;
class SShared;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {

// The widget the build registered under name (null when none, or when context is no build context):
// the modulation widgets find their editors once the whole interface is built.
DeclarativeUI::SmartComponent* FindModulationWidget(const DeclarativeUI::ISharedContext& context,
                                                    const std::string& name);

// The counts every modulation editor is built over; read once, never changed.
struct ModulationEditorAttributes
{
    // Source indices are bytes throughout, and a slot index one more than a source.
    static constexpr std::uint32_t kMaxSources = 255;
    static constexpr std::uint32_t kMaxSrcLimit = 254;

    std::uint32_t mSrcLimit = 0;
    std::uint32_t mNbSrc = 0;
    std::uint32_t mNbDest = 0;

    // "nb-src" and "nb-dest" are required ("Attribute (nb-src) required not defined"), "src-limit"
    // defaults to nb-src; counts beyond the byte limits are refused (CException).
    static ModulationEditorAttributes Read(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared,
                                           const std::string& name);
};

// The base of the two pop-up modulation editors: the source editor over a destination, the
// destination editor under a source handle. An editor belongs to one owner widget at a time; the
// owner drives it through OwnerEntered / OwnerLeft and the editor decides 50 ms later whether to
// show (the owner or the editor is hovered) or hide (neither is), so the pointer can travel from the
// owner into its editor without closing it.
//
// Thread: the message thread only.
class IModulationEditor : public ModulationEditorAttributes,
                          public OpenGLRenderedSmartComponent,
                          public MouseEnterGroup,
                          public juce::MultiTimer
{
public:
    // The widget an editor is attached to.
    class OwnerComp
    {
    public:
        virtual bool IsOwnerHovered() const = 0;
        // The owner's own index: a source handle's source, a destination's destination.
        virtual int GetIndex() const = 0;
        // The owner's bounds in the coordinates of editor's parent.
        virtual juce::Rectangle<int> GetBoundsInEditorParent(const juce::Component& editor) const = 0;
        virtual ~OwnerComp() = default;
        virtual juce::Component* GetComponent() = 0;
    };

    enum TimerId : int
    {
        kShowTimer = 0,
        kHideTimer = 1,
    };
    static constexpr int kShowHideDelayMs = 50;

    ~IModulationEditor() override;

    // The pointer entered owner: a different owner hides the editor first ("OwnerChanged"); the
    // show check follows 50 ms later.
    void OwnerEntered(OwnerComp& owner);
    // The pointer left the owner: the hide check follows 50 ms later.
    void OwnerLeft();
    // Makes owner the editor's owner without the change protocol (a drag entering it).
    void Attach(OwnerComp& owner);
    // An owner going away: the editor forgets it and hides.
    void Forget(OwnerComp& owner);

    OwnerComp* GetOwner() const { return mOwner; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    juce::Rectangle<int> GetOwnerArea() const { return mOwnerArea; }
    bool IsEditorHovered() const { return mHovered; }

    bool RegisterSignalImpl(const std::string& name) override;
    // An editor waits hidden for its first owner.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void timerCallback(int timerId) override;
    void GroupMouseEnter(const juce::MouseEvent& e) override;
    void GroupMouseExit(const juce::MouseEvent& e) override;

    // Rebuilds the content for the current owner and index, places the editor and shows it (or
    // hides it when there is nothing to show).
    virtual void UpdateContent() = 0;
    virtual void Show() { setVisible(true); }
    virtual void Hide() { setVisible(false); }

protected:
    IModulationEditor(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared);
    // The show and hide checks; derived editors add their own timer ids.
    virtual void OnTimer(int timerId);

    bool mHovered = false;

private:
    OwnerComp* mOwner = nullptr;
    juce::Rectangle<int> mOwnerArea;
    int mCurrentIndex = 0;
    boost::signals2::signal<void()>* mOwnerChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
