// The parameter copier over the real plug-in's parameters: a paste between "PasteFirst" and
// "PasteLast" is one step of the controller's undo history, and a copier destroyed between the
// two leaves no transaction open for later edits to join.

#include "RealInstrumentTest.h"

#include "Actions/ParamCopier.h"
#include "VST3/BaseController.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "HostValues/UndoSystem.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::Actions::ParamCopier;
using namespace std::chrono_literals;

namespace {

class ParamCopierUndoTest : public TestSupport::RealInstrumentTest
{
protected:
    static void OnMessageThread(const std::function<void()>& work)
    {
        // The promise is shared with the callback, so it is still there to be set if the wait
        // gives up after 30 s. A failed ASSERT inside work just returns from work, so the promise
        // is set then too and the wait does not run out.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        juce::MessageManager::callAsync([done, work] {
            work();
            done->set_value();
        });
        ASSERT_EQ(ran.wait_for(30s), std::future_status::ready);
    }

    ParamId IdOf(const std::string& name) const
    {
        const std::optional<ParamId> id = mController->Params().FindParamId(0, name);
        // A missing name is an EXPECT, because ASSERT cannot return from a function that has a
        // result; the caller then goes on with kNoParamId.
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kNoParamId);
    }

    // Two selectors, block 0 = the two filter frequencies 1 and 2, block 1 = filters 3 and the
    // second amplifier's volume, and the first amplifier's input as the position (item 0).
    std::unique_ptr<ParamCopier> MakeCopier(EditorParamControllerGenerator& generator)
    {
        ParamCopier::Options options;
        options.mNotEmpty = true;
        options.mTransactionName = "Paste block @";
        // Seven ids: 2 selectors, then 2 blocks of 2 parameters, then 1 position. Their order and
        // the two counts passed with them have to agree.
        const std::vector<std::uint32_t> ids = {IdOf("VOLUME_VCA1"), IdOf("VOLUME_VCA1"),
                                                IdOf("FREQ_FILTRE1"), IdOf("FREQ_FILTRE2"),
                                                IdOf("FREQ_FILTRE3"), IdOf("VOLUME_VCA2"),
                                                IdOf("INPUT_VCA1")};
        return std::make_unique<ParamCopier>("copier", &generator, ids, 2, 2, options, mController->PresetHost().Manager());
    }

    static void CallSlot(ParamCopier& copier, const std::string& name)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(copier.GetSlot(name, info)) << name;
        // boost::any_cast needs the exact type held, so this fits slots without arguments only;
        // CopyAtIndex takes an int and the tests cast it themselves.
        boost::any_cast<std::function<void()>>(info.mValue)();
    }

    void Set(const char* name, double value) { mController->setParamNormalized(IdOf(name), value); }
    double Get(const char* name) const { return mController->getParamNormalized(IdOf(name)); }

    // Null until the test calls MakeInstance. IdOf, Set, Get and MakeCopier go through it, so that
    // call comes first.
    BaseController* mController = nullptr;
};

TEST_F(ParamCopierUndoTest, PasteFirstToPasteLastIsOneUndoStep)
{
    mController = &MakeInstance();
    // Declared outside the work, so it outlives the copier that is given a pointer to it.
    EditorParamControllerGenerator generator(mController->EditorParams());
    OnMessageThread([&] {
        UndoSystem& undo = mController->History().GetUndo();
        undo.SetEnabled(true);
        Set("FREQ_FILTRE1", 0.1);
        Set("FREQ_FILTRE2", 0.2);
        Set("FREQ_FILTRE3", 0.7);
        Set("VOLUME_VCA2", 0.8);
        Set("INPUT_VCA1", 0.0);
        auto copier = MakeCopier(generator);
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(copier->GetSlot("CopyAtIndex", info));
        boost::any_cast<std::function<void(int)>>(info.mValue)(1);

        // Taken after the setup and the copy, so steps those may have left are not counted as the
        // paste's.
        const std::size_t before = undo.GetTransactionCount();
        CallSlot(*copier, "PasteFirst");
        CallSlot(*copier, "PasteLast");
        // Block 1 held 0.7 and 0.8 and the position names item 0, so the paste puts them over the
        // 0.1 and 0.2 of block 0.
        EXPECT_NEAR(Get("FREQ_FILTRE1"), 0.7, 1e-6);
        EXPECT_NEAR(Get("FREQ_FILTRE2"), 0.8, 1e-6);
        ASSERT_EQ(undo.GetTransactionCount(), before + 1);
        EXPECT_EQ(undo.GetTransactionName(static_cast<std::uint32_t>(undo.GetCurrentTransactionIndex())),
                  "Paste block 1");
        EXPECT_FALSE(undo.IsInTransaction());

        undo.Undo();
    });
    // Read in a later message, so anything the undo posted to the message thread has been handled
    // by then. Both values going back shows that one undo covers the whole paste.
    OnMessageThread([&] {
        EXPECT_NEAR(Get("FREQ_FILTRE1"), 0.1, 1e-6);
        EXPECT_NEAR(Get("FREQ_FILTRE2"), 0.2, 1e-6);
    });
}

TEST_F(ParamCopierUndoTest, ACopierDestroyedBeforePasteLastClosesItsTransaction)
{
    mController = &MakeInstance();
    EditorParamControllerGenerator generator(mController->EditorParams());
    OnMessageThread([&] {
        UndoSystem& undo = mController->History().GetUndo();
        undo.SetEnabled(true);
        auto copier = MakeCopier(generator);
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(copier->GetSlot("CopyAtIndex", info));
        boost::any_cast<std::function<void(int)>>(info.mValue)(1);
        CallSlot(*copier, "PasteFirst");
        // Shows that PasteFirst did open a transaction; without this the last check would pass
        // even if none was ever open.
        EXPECT_TRUE(undo.IsInTransaction());
        copier.reset();
        EXPECT_FALSE(undo.IsInTransaction());
    });
}

} // namespace
