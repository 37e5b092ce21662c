#pragma once

#include "LookAndFeel/NFont.h"

#include <Resources.h>

#include <string>

namespace Norvane::JuceNorvaneLib::Testing {

// The font registry reading the fonts the bundle ships (built into TARSEL_SHIPPED_FONTS_FOLDER),
// fresh for each test and released afterwards. Layout results then do not depend on the machine.
class ShippedFonts
{
public:
    explicit ShippedFonts(std::string folder = TARSEL_SHIPPED_FONTS_FOLDER)
    {
        mPrevious = CSingleton<Resources>::GetInstance().GetResourcesFolder();
        CSingleton<Resources>::GetInstance().SetResourcesFolder(std::move(folder));
        CSingleton<LookAndFeel::NFont>::DestroyInstance();
    }
    ~ShippedFonts()
    {
        CSingleton<LookAndFeel::NFont>::DestroyInstance();
        CSingleton<Resources>::GetInstance().SetResourcesFolder(mPrevious);
    }
    ShippedFonts(const ShippedFonts&) = delete;
    ShippedFonts& operator=(const ShippedFonts&) = delete;

    static LookAndFeel::NFont& Registry() { return CSingleton<LookAndFeel::NFont>::GetInstance(); }

private:
    std::string mPrevious;
};

} // namespace Norvane::JuceNorvaneLib::Testing
