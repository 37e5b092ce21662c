#pragma once

// The drag scenario every slider kind passes on the running instrument: a drag of the volume to
// 0.8 is one gesture for the host, reaches the engine and is one step of the undo history.

#include "RunningInstrumentSupport.h"

#include "EditorHost/EditorParamControllerGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RunningInstrument {

class DragOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // make builds the widget on the parameter (message thread); drag presses, drags it to 0.8 and
    // releases; afterDrag checks the widget once the drag is done.
    template <class Widget>
    void ExpectADragIsOneGestureAndOneUndoStep(
        const std::function<std::unique_ptr<Widget>(EditorParamControllerGenerator&, ParamId)>& make,
        const std::function<void(Widget&)>& drag, const std::function<void(Widget&)>& afterDrag)
    {
        BaseController& instrument = MakeInstance();
        RecordingHost host;
        const HostRestorer restorer(*this, instrument);
        instrument.setComponentHandler(&host);
        const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
        EditorParamControllerGenerator generator(instrument.EditorParams());
        std::unique_ptr<Widget> widget;
        int transactionsBefore = 0;
        OnMessageThread([&] {
            PatchClosedVoice(instrument, host);
            instrument.History().GetUndo().SetEnabled(true);
            widget = make(generator, volume);
            transactionsBefore = instrument.History().GetUndo().GetCurrentTransactionIndex();
        });
        host.Clear();
        HostAudioThread audio(instrument, host);
        audio.WaitForBlocks(40);
        EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; })) << "silent with the level at 0";

        OnMessageThread([&] { drag(*widget); });
        OnMessageThread([&] {
            EXPECT_NEAR(instrument.getParamNormalized(volume), 0.8, 1e-5);
            afterDrag(*widget);
            EXPECT_EQ(host.Gestures(volume), (std::vector<std::string>{"begin", "perform", "end"}))
                << "the drag as one gesture";
            UndoSystem& undo = instrument.History().GetUndo();
            EXPECT_TRUE(undo.GetOpenEdits().empty());
            EXPECT_EQ(undo.GetCurrentTransactionIndex(), transactionsBefore + 1) << "one step for the whole drag";
            undo.Undo();
            EXPECT_NEAR(instrument.getParamNormalized(volume), 0.0, 1e-6) << "one undo takes the whole drag back";
        });
        host.performEdit(volume, 0.8);
        OnMessageThread([&] { instrument.setParamNormalized(volume, 0.8); });
        EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; })) << "the engine plays the level";
        audio.Stop();
        OnMessageThread([&] { widget.reset(); });
    }
};

} // namespace RunningInstrument
