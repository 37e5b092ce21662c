#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <math/mapping/PotardMappingHolder.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A two-axis control ("joystick" element) bound to two parameters, X (the first of "param") and Y
// (the second). It shows one picture of a square grid of n x n pre-rendered pictures, chosen from
// the two values; a drag anywhere moves both values by the mouse offset since the press, a double
// click centres both. With "rotate" the plane is turned by 45 degrees (a diamond): X and Y then run
// along the screen diagonals.
//
// Each press opens an edit gesture on both parameters and the release closes it; a gesture still
// open when the joystick goes is closed then, so the host and the undo history never keep one.
//
// Thread: the message thread only.
class Joystick : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Options
    {
        // Pictures in the strip; the grid side is trunc(sqrt(nbImages)).
        int nbImages = 0;
        bool rotate = false;
    };

    // Throws CException with fewer than two parameters.
    Joystick(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<std::uint32_t>& paramIds, const Options& options);
    ~Joystick() override;

    // Reads "param", "image" (its name ends in "_<count>"), "mapping", "mapping-min",
    // "mapping-max", "mapping-precision" and "rotate". Throws CException on a missing image, a
    // mapping range without both bounds, an unknown mapping, a "rotate" that is not a boolean or an
    // image name without a count.
    static std::unique_ptr<Joystick> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    // Hidden or taken out of its parent mid-drag, the joystick gets no release: the gesture ends here.
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void PaintBackground(juce::Graphics& g) override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    // Without rotation y becomes 1 - y; with it, the point turns by +45 degrees about the centre
    // and grows by sqrt(2).
    virtual void MouseToPlane(float& x, float& y) const;

    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    // The shown value of X for axis 0, of Y for axis 1 (with the axis record's precision); other
    // arguments give 0 with X's precision.
    std::string GetParamValueText(int axis) override;

    // The 1-based picture for the two normalised values.
    int ComputeImageIndex(float x, float y) const;
    // The image name's picture at the current index, and the size of the joystick from it.
    juce::Image GetCurrentImage() const;
    void SetSizeFromImage(const std::string& key);
    // Takes the image strip of name; false when its first picture cannot be read.
    bool LoadImage(const std::string& name);

    // Both axis records take mapping (its range and reversal); a precision, when given, goes to both.
    void SetAxisMapping(const MappingTools::PotardMappingHolder& mapping);
    void SetAxisPrecision(std::int32_t precision);

    int GetCurrentImageIndex() const { return mCurrentImage; }
    int GetNbImages() const { return mNbImages; }
    bool GetRotate() const { return mRotate; }
    bool IsEditOpen() const { return mEditOpen; }
    // The shown value of an axis (0 X, 1 Y): the mapping applied to the normalised value.
    float AxisDisplayValue(int axis);

    // Called by the attribute map after a changed value.
    void AttributeChanged() { repaint(); }

private:
    struct Axes
    {
        DeclarativeUI::IParameterController* x = nullptr;
        DeclarativeUI::IParameterController* y = nullptr;
        explicit operator bool() const { return x != nullptr && y != nullptr; }
    };
    // Both controllers, or none when the build made none.
    Axes GetAxes();
    bool IsMidiLearnActive();
    void BeginGesture();
    void EndGesture();
    void LogDrag(const char* axisName, float atPress, float read, float sensitivity, float offset);

    int mNbImages = 0;
    float mGuiOldValueNormalizedX = 0.5f;
    float mGuiOldValueNormalizedY = 0.5f;
    int mCurrentImage = 1;
    MappingTools::PotardMappingHolder mMappingX;
    MappingTools::PotardMappingHolder mMappingY;
    bool mRotate = false;
    std::string mImageName;
    bool mEditOpen = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
