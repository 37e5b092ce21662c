#include "LookAndFeel/ILookAndFeelFonts.h"

#include <CException.h>

#include <atomic>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

// Until the process-wide font registry answers here, every font is missing and the look and feel
// draws with its plain fallbacks.
class RegistryFonts : public ILookAndFeelFonts
{
public:
    juce::Font GetFont(const std::string& fileName) override
    {
        NORVANE_THROW("Font " + fileName + " not existing on folder fonts/");
    }
    void Release() override {}
};

RegistryFonts& Registry()
{
    static RegistryFonts registry;
    return registry;
}

std::atomic<ILookAndFeelFonts*> sInstalled{nullptr};

} // namespace

ILookAndFeelFonts& GetLookAndFeelFonts()
{
    ILookAndFeelFonts* installed = sInstalled.load();
    return installed ? *installed : Registry();
}

void InstallLookAndFeelFonts(ILookAndFeelFonts* fonts)
{
    sInstalled.store(fonts);
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
