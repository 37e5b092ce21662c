/*
 * Chooses between installed fonts and the registry, which is reached through an adapter that asks
 * for the singleton at each call and so survives its release.
 */
#include "LookAndFeel/ILookAndFeelFonts.h"
#include "LookAndFeel/NFont.h"

#include <atomic>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

// The process-wide font registry: the fonts shipped in the bundle's fonts folder.
class RegistryFonts : public ILookAndFeelFonts
{
public:
    juce::Font GetFont(const std::string& fileName) override { return CSingleton<NFont>::GetInstance().GetFont(fileName); }
    void Release() override { CSingleton<NFont>::DestroyInstance(); }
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
    // Loaded once, so that the test and the dereference use the same pointer even if another is
    // installed in between.
    ILookAndFeelFonts* installed = sInstalled.load();
    return installed ? *installed : Registry();
}

void InstallLookAndFeelFonts(ILookAndFeelFonts* fonts)
{
    sInstalled.store(fonts);
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
