/*
 * Builds the plain list of bank names from its layout node and answers a changed bank image by
 * reading the items again, since it holds no picture to replace.
 */
#include "PresetBrowser/Views/SmartFilledBankList.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

std::unique_ptr<SmartFilledBankList> SmartFilledBankList::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared,
                                                                 IPresetManager* presetManager)
{
    // Both readers run before the list is constructed, so one that throws leaves no component
    // behind.
    return std::make_unique<SmartFilledBankList>(name, presetManager, ReadBankFilter(node, name, shared),
                                                 ReadLook(node, name, shared));
}

void SmartFilledBankList::ReloadBankImage(const std::string& /*bank*/)
{
    Refresh();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
