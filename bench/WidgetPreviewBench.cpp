// The widget editor's live preview over the running instrument: one rebuild of a widget of
// Tarsel3's description with the instrument's own builder, as each edit of the widget's text asks.

#include "BenchInstrument.h"
#include "MessageThreadCall.h"

#include "Authoring/WidgetEditor/WidgetPreview.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Resources.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr const char* kPreviewedKnob =
    R"(<softknob title="Ctl_VOLUME_VCA1" param="VOLUME_VCA1" x="0" y="0" w="36" h="36" predefined-style="Knob"/>)";

// Only the Build calls are timed, each with its hand-over to the message thread and back; the
// instrument, target and preview are made before the loop.
void BM_WidgetEditorPreviewRebuild(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count: the instrument is constructed on the first call and reused by the later
    // ones.
    static BenchSupport::BenchInstrument instrument({});
    auto target = TestSupport::OnMessageThread([] {
        auto component = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>("widget-previewer");
        component->setSize(200, 120);
        return component;
    });
    const std::string resources = CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder();
    auto preview = TestSupport::OnMessageThread([&] {
        return std::make_unique<Norvane::JuceNorvaneLib::Debug::WidgetPreview>(
            instrument.Controller().PresetHost().Manager(), *target,
            Norvane::JuceNorvaneLib::Debug::WidgetEditorSettings{resources, "Tarsel3"});
    });
    bool built = true;
    // Build stands left of the && so that it still runs after a failure; with built first, one
    // false would short-circuit the remaining iterations and they would time nothing.
    for (auto _ : state)
        built = TestSupport::OnMessageThread([&] { return preview->Build(kPreviewedKnob, {}, {}); }) && built;
    if (!built)
        state.SkipWithError("the preview was not built");
    // The preview was given a reference to the target, so it goes first, on the thread that made
    // both.
    TestSupport::OnMessageThread([&] {
        preview.reset();
        target.reset();
        return 0;
    });
}
BENCHMARK(BM_WidgetEditorPreviewRebuild)->Unit(benchmark::kMillisecond);

} // namespace
