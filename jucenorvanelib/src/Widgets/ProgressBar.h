#pragma once

#include "Widgets/IPollingStatusBar.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A horizontal bar painted by the widget: the filled part for a known amount, a segment that
// crosses the bar every 2 s for an indeterminate one, the text over it.
//
// Thread: the message thread only.
class ProgressBar : public IPollingStatusBar
{
public:
    // Microseconds of some steady clock; the moving segment's position follows it.
    using Clock = std::function<std::int64_t()>;

    explicit ProgressBar(const std::string& name);

    // The creator of "progressbar": with parameters, the bound kind over this one.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    void paint(juce::Graphics& g) override;
    void PaintBackground(juce::Graphics& g) override;

    void SetFullHide(bool on) { mFullHide = on; }
    bool GetFullHide() const { return mFullHide; }
    void SetClock(Clock clock) { mClock = std::move(clock); }
    // The x range of the bar for value v over width w (the segment for an indeterminate value).
    juce::Range<float> BarSpan(double value, float width) const;

private:
    bool mFullHide = false;
    Clock mClock;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
