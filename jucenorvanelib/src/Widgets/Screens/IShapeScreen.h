#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/EditGesture.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The base of the envelope-shape screens: one of a fixed set of amplitude shapes, chosen by a
// discrete parameter ("env-type", through the "shape-order" list) and bent by a continuous one
// ("env-param"), drawn as an area fading towards its zero line under a thick outline; a vertical
// drag edits a third parameter ("env-param-cont"), 600 pixels for the whole range.
//
// The curve is kept as geometry (one point per pixel column, y upwards from the bottom edge) so
// that it can be checked without a display; the OpenGL pass draws it, and the toolkit's painting
// draws the same geometry when the view has no OpenGL pass (snapshots).
//
// Thread: the message thread, except RenderOpenGLWithinParentContext, which the view's render
// thread calls with the message manager locked.
class IShapeScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : std::size_t { kType = 0, kParam = 1, kParamCont = 2 };
    static constexpr float kDragPixels = 600.0f;

    ~IShapeScreen() override;

    const std::vector<juce::Point<float>>& GetCurvePoints();
    float GetBaseline() const { return mBaseline; }
    float GetAmplitude() const { return mAmplitude; }
    std::uint32_t GetShapeIndex() const { return mShapeIndex; }
    float GetShapeParamValue() const { return mShapeParamValue; }
    const std::vector<int>& GetShapeOrder() const { return mShapeOrder; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGLWithinParentContext() override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

protected:
    struct Look
    {
        std::size_t shapeCount;
        float fillAlpha;
        const char* errorPrefix;
    };
    // Throws CException for a "shape-order" with no entry or more than the look's shape count.
    IShapeScreen(const std::string& name, DeclarativeUI::SShared& shared,
                 const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, const rapidxml::xml_node<>& node,
                 const Look& look);
    static DeclarativeUI::ParamAttributesWithExpectedNames ReadParameters(const rapidxml::xml_node<>& node,
                                                                        const std::string& name,
                                                                        DeclarativeUI::SShared& shared);

    // The shape's value at t (0..1) across the curve, x the pixel column; 0 for an index without a shape.
    virtual float ValueAt(float t, float x) const = 0;
    // Called once before a rebuild's evaluations, to compute what every column shares.
    virtual void PrepareShape() {}
    // Zero line and amplitude for a height.
    virtual void PlaceCurve(float height) = 0;

    float mShapeParamValue = 0.0f;
    std::uint32_t mShapeIndex = 0;
    float mBaseline = 0.0f;
    float mAmplitude = 0.0f;
    float mCurveWidth = 0.0f;

private:
    std::uint32_t RoleId(std::size_t role) const { return role < mRoleIds.size() ? mRoleIds[role] : kNoParam; }
    void Rebuild();
    bool HasOpenGLPass() const;
    juce::Colour FillColour();

    Look mLook;
    std::vector<std::uint32_t> mRoleIds;
    std::vector<int> mShapeOrder;
    float mHorizontalMargin = 0.0f;
    std::vector<juce::Point<float>> mPoints;
    std::vector<float> mOutlineStrip;
    std::vector<float> mFillPolygon;
    bool mCurveDirty = false;
    juce::Point<int> mLastMousePos;
    bool mDragging = false;
    std::unique_ptr<EditGesture> mGesture;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
