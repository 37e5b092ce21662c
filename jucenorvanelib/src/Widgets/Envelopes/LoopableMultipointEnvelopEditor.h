#pragma once

#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"
#include "Widgets/Envelopes/LooperPin.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// The multi-segment envelope with a loop ("loopablemultisegment"): two pins mark the loop between
// its start point and its sustain point, both point indices held in discrete parameters named
// "... Loop Start" and "... Sustain Point"; a parameter named "... Display Sust Point" shows the
// loop (above 0) or instead only the sustain point's image. The indices stay consistent through
// pin drags, added and removed points and changes from the host.
//
// Thread: the message thread only.
class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor,
                                        public LooperPin::Owner,
                                        public LooperPinAttributes
{
public:
    LoopableMultipointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                    const std::vector<std::uint32_t>& paramIds, IPresetManager* presets = nullptr);
    ~LoopableMultipointEnvelopEditor() override;

    static std::unique_ptr<LoopableMultipointEnvelopEditor> Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared,
                                                                   IPresetManager* presets);

    void InitFromNode(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared) override;
    void PinDragStarted(int pinId) override;
    void PinDragEnded(int pinId) override;
    void PinDragged(int pinId, juce::Point<int> position) override;
    void LoopEndChanged();
    void SetSustainPoint(int index, bool notify);
    void SetLoopShown(bool shown);

    int AddPoint(int x, int y, bool commit, float curveBefore, float curveAfter) override;
    void RemovePoint(int i, bool commit) override;
    void OnPointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& e) override;
    void EmitPointMoved(int i) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetStatus(int status) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintDebugOverlay(juce::Graphics& g) override;

    int GetLoopStart() const { return mLoopStart; }
    int GetSustainPoint() const { return mSustainPoint; }
    bool IsLoopShown() const { return mLoopShown; }
    LooperPin& GetPin(int pinId) const { return pinId == LooperPin::kStart ? *mPins.mStart : *mPins.mEnd; }

private:
    void ReadLoopRoles();
    int Centre(int i) const;
    int DiscreteIndex(std::uint32_t id);
    void WriteIndex(std::uint32_t id, int index);
    void PlacePin(int pinId);
    void ShowPins(bool shown);

    LooperPins mPins;
    int mDraggedPin = -1;
    std::uint32_t mLoopStartParam = kNoParam;
    std::uint32_t mSustainParam = kNoParam;
    std::uint32_t mDisplayParam = kNoParam;
    int mLoopStart = 0;
    int mSustainPoint = 1;
    bool mLoopShown = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
