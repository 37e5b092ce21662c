#pragma once

#include "PresetBrowser/Views/SmartFilledBank.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The banks as a list of names ("smartfilledbanklist"), flowing in rows as the filter panels' items
// do; clicks and the bank menu as SmartFilledBank says.
//
// Thread: the message thread only.
class SmartFilledBankList : public SmartFilledBank
{
public:
    using SmartFilledBank::SmartFilledBank;

    // Throws CException for a "filter" that is not a bank filter.
    static std::unique_ptr<SmartFilledBankList> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    // A list shows no images: it only reads its items again.
    void ReloadBankImage(const std::string& bank) override;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
