#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/ReferencePositionHandler.h"
#include "Widgets/OpenGLRenderedSmartComponent.h"
#include "Widgets/TransparentPanel.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// An overlay shown above the rest of the editor inside the plug-in window (popups, panels,
// windows with a title bar); it never opens a desktop window. It lives as a child of its host
// (its parent in the description). While shown, a transparent panel covers the whole host: it
// catches clicks outside the overlay and may darken the host; the overlay sits in front, keeps
// the keyboard focus and gives it back when it closes. It is centred in the host or placed next
// to a named container, and follows the host when the host is resized.
//
// Derived overlays pass their option flags, call the base Show / Hide (every closing path goes
// through the virtual Hide), call the base UpdateAfterChildrenLoading first and pass the clicks
// that are not their own to the base onSmartComponentClicked.
//
// Thread: the message thread only.
class NTopLevelComponent : public OpenGLRenderedSmartComponent,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::ReferencePositionHandler
{
public:
    // Option flag bits; bits 2, 6 and 7 carry no meaning.
    enum Option : std::uint8_t
    {
        kCloseOnClick = 1,
        kCloseOnEscape = 2,
        kDarkeningParent = 8,
        kCenterOnOpening = 16,
        kCaptureAllKeys = 32,
    };
    static constexpr juce::uint32 kDefaultDarkening = 0x80000000;

    NTopLevelComponent(const std::string& name, std::uint8_t options);
    ~NTopLevelComponent() override;

    // The creator of "toplevel": centred on opening, then the description's attributes.
    static std::unique_ptr<NTopLevelComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    // The drawable's own reader stays callable beside the overlay's.
    using Graphics::NDrawable::InitFromXML;
    // Reads the overlay attributes (node first, then its style); absent ones keep their value.
    virtual void InitFromXML(const rapidxml::xml_node<>& node, const std::string& name,
                             DeclarativeUI::SShared& shared);

    // Throws CException when the parent is not a SmartComponent.
    void UpdateAfterChildrenLoading() override;
    // Binds the container names of the placement; an unknown name throws CException.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;

    virtual void Show();
    virtual void Hide();
    void OpenComponent() override { Show(); }
    void CloseComponent() override { Hide(); }

    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    // Centred in the host, or by the placement; the size is kept.
    void UpdatePosition();
    // The "SetReferencePosition" slot: places the overlay next to the named container until the
    // next Hide. A placement that cannot be applied is logged and leaves the overlay where it is.
    void SetReferencePosition(const std::string& containerName);

    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    std::uint8_t GetOptions() const { return mOptions; }
    bool HasOption(Option option) const { return (mOptions & option) != 0; }
    void SetOption(Option option, bool on);
    juce::Colour GetDarkeningColour() const { return mDarkeningColour; }
    void SetDarkeningColour(juce::Colour colour) { mDarkeningColour = colour; }
    bool IsOverlayDisabled() const { return mOverlayDisabled; }
    DeclarativeUI::SmartComponent* GetHost() const { return mHost; }
    TransparentPanel& GetPanel() { return mPanel; }
    DeclarativeUI::SmartComponent* GetFocusReturnComponent() const { return mFocusReturn; }
    const DeclarativeUI::ReferencePosition& GetXmlPosition() const { return mXmlPosition; }

private:
    void CoverHost();
    void ForgetFocusReturn();

    boost::signals2::signal<void()>* mOpenFinished = nullptr;
    TransparentPanel mPanel;
    DeclarativeUI::SmartComponent* mHost = nullptr;
    DeclarativeUI::SmartComponent* mFocusReturn = nullptr;
    std::uint8_t mOptions = 0;
    juce::Colour mDarkeningColour{kDefaultDarkening};
    bool mOverlayDisabled = false;
    DeclarativeUI::ReferencePosition mXmlPosition;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
