#pragma once

#include "Dialogs/IMessagePopup.h"
#include "Widgets/NTopLevelComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {
class TextBox;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

// The plain message popup: a title with its icon, a message, up to three buttons, an optional
// checkbox and an optional details text box ("<title>_Message_Details"). A GUI declares one,
// titled "MessagePopup", that the whole editor finds by that name and re-uses for every message.
// It darkens its host and is centred on opening; a click outside it never closes it.
//
// Thread: the message thread only.
class MessagePopup : public Widgets::NTopLevelComponent, public IMessagePopup
{
public:
    static constexpr const char* kKindName = "MessagePopup";

    explicit MessagePopup(const std::string& name);
    ~MessagePopup() override;

    // The creator of "message-popup".
    static std::unique_ptr<MessagePopup> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);
    // Reads "auto-resize" (node, then style).
    void ReadAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    DeclarativeUI::SmartComponent* GetComponent() override { return this; }
    const DeclarativeUI::SmartComponent* GetComponent() const override { return this; }
    const std::string GetKindName() const override { return kKindName; }
    void Reset(std::int32_t kind) override;
    void FindChildren() override;

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    Widgets::TextBox* GetDetails() const { return mDetails; }

private:
    Widgets::TextBox* mDetails = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
