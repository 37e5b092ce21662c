// The child-node walker on generated descriptions: 2,000 elements from a loop through a template,
// and from an array, with the element's title resolved as a component creator would.
#include "DeclarativeUI/Builder/ComponentTemplate.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

// Stands in for file access: every request yields a null node, so the descriptions used here must
// be complete in themselves.
struct NoFiles : IDescriptionFileLoader
{
    rapidxml::xml_node<>* LoadDescriptionFile(const std::string&) override { return nullptr; }
};

// Keeps a parsed document together with its characters. rapidxml parses in place and its nodes
// point into the text, so the text must neither change nor go away while the document is used;
// declaring it first means it is destroyed last.
struct Description
{
    explicit Description(std::string source) : text(std::move(source)) { document.parse<0>(text.data()); }
    std::string text;
    rapidxml::xml_document<> document;
};

// The body must contain the word COUNT: only its first occurrence is replaced, and without one the
// replace call throws. Both documents are parsed once, ahead of the loop, and each pass walks the
// same tree with a new context, whose setup and template parsing are timed too.
void Walk(benchmark::State& state, const std::string& body, bool declareIndex)
{
    const int count = static_cast<int>(state.range(0));
    Description templates(R"(<templates><template id="knob"><attribute type="string" name="T"/>
        <attribute type="double" name="W" default="PW/4"/><knob title="${T}" w="W"/></template></templates>)");
    std::string text = body;
    text.replace(text.find("COUNT"), 5, std::to_string(count));
    Description description(text);

    for (auto _ : state)
    {
        SShared::Setup setup;
        setup.mResourcesFolder = "/bench";
        SShared context(std::move(setup));
        // The titles and the template use the ${NAME} form, which goes with syntax version 2.
        context.SetSyntaxVersion(2);
        // The template's default width, PW/4, refers to this variable: 800/4 = 200.
        context.mVariables["PW"] = 800;
        if (declareIndex)
            context.mConstants["IDX"] = "";
        NoFiles files;
        ParseTemplates(*templates.document.first_node(), context, files);
        std::size_t length = 0;
        // The callback reads the title without a null check, so each element that reaches it must
        // carry one. Summing the resolved lengths gives the loop a result that the compiler can't
        // discard.
        ProcessChildNodes(*description.document.first_node(), context, {},
                          [&](const rapidxml::xml_node<>& element) {
                              length += context.ResolveConstants(element.first_attribute("title")->value()).size();
                          },
                          kMirrorNumericValues);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The loop index travels through two names: at 7, T becomes knob_7, and the template then puts T
// into the title.
void BM_WalkLoopThroughTemplate(benchmark::State& state)
{
    Walk(state, R"(<components><for src="I" from="1" to="COUNT"><template:knob T="knob_${I}"/></for></components>)",
         false);
}

void BM_WalkArray(benchmark::State& state)
{
    Walk(state, R"(<components><array><replace src="IDX" from="1" to="COUNT"/><knob title="knob_${IDX}"/></array></components>)",
         true);
}

BENCHMARK(BM_WalkLoopThroughTemplate)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkArray)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
