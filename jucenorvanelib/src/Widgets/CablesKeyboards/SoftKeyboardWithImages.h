#pragma once

#include "Widgets/CablesKeyboards/SoftKeyboard.h"

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The older form of the soft keyboard ("soft-keyboard" with "white-pressed"): four pictures of the
// keys, pressed and released, instead of two template buttons. It makes the two templates from
// them: a white key of the widget's height as wide as the width shared among the white keys less
// "white-margin", a black key scaled like the white one.
//
// Thread: the message thread only.
class SoftKeyboardWithImages : public SoftKeyboard
{
public:
    struct Images
    {
        std::string mWhitePressed, mWhiteReleased, mBlackPressed, mBlackReleased;
        int mWhiteMargin = 0;
    };

    // Throws CException for pictures that cannot be read or a range without a white key: the key
    // sizes are shares of the white key's.
    SoftKeyboardWithImages(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& paramIds, const Settings& settings, const Images& images);

    // The four pictures ("white-pressed", "white-released", "black-pressed", "black-released", all
    // required) and "white-margin" of the element.
    static Images ReadImages(const rapidxml::xml_node<>& node, const std::string& name, DeclarativeUI::SShared& shared);

    // Makes the templates, then the keys from them.
    void UpdateAfterChildrenLoading() override;

    const Images& GetImages() const { return mImages; }

private:
    void AddTemplate(const char* suffix, const std::string& released, const std::string& pressed, int width,
                     int height);

    Images mImages;
    juce::Point<int> mWhiteSize, mBlackSize;
    int mWhiteCount = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
