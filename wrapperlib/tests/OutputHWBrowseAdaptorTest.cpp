// The browser's way to the hardware controller's screen, on what it is handed, without the plug-in
// object: with no manager of the moment every call does nothing, and the announcements still reach
// the plug-in's accessibility voice.

#include "PresetControllerSupport.h"

#include "Preset/PresetData.h"
#include "Hardware/OutputHWBrowseAdaptor.h"
#include "MidiOut/IHardwareSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OutputHWBrowseAdaptorTesting {

using namespace Norvane::WrapperLib;

// The plug-in's preset side, with a voice that writes down what it says.
class AnnouncingController final : public PresetTestSupport::ValueStoreController
{
public:
    void AnnounceForAccessibility(const std::string& text) const override { mSaid.push_back(text); }
    mutable std::vector<std::string> mSaid;
};

TEST(OutputHWBrowseAdaptor, WithoutAManagerNothingIsReachedAndTheAnnouncementsStillAreSaid)
{
    PresetTestSupport::RegisterTestInstrument();
    AnnouncingController voice;
    int asked = 0;
    OutputHWBrowseAdaptor adaptor(
        [&]() -> IHardwareSurface* {
            ++asked;
            return nullptr;
        },
        voice);

    Norvane::JuceNorvaneLib::PresetDataId preset;
    preset.mName = "Warm Pad";
    adaptor.ShowCurrentPreset(true);
    adaptor.SelectPart(1);
    adaptor.RefreshParts();
    adaptor.RefreshBrowser();
    adaptor.ShowPreset(preset);
    adaptor.ShowBrowseDisplay({});
    adaptor.PresetListShown();
    adaptor.RefreshFilterDisplay();
    adaptor.ShowLikedMode(true);
    EXPECT_FALSE(adaptor.IsThirdGenerationKeyboard());
    // Every call asked for the manager of the moment rather than one kept from before.
    EXPECT_EQ(asked, 10);

    adaptor.Announce("Warm Pad loaded");
    EXPECT_EQ(voice.mSaid, std::vector<std::string>{"Warm Pad loaded"});
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
}

} // namespace OutputHWBrowseAdaptorTesting
