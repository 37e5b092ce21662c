// Every popup of Tarsel3's editor description, filled and shown by the editor's own code over the
// shipped editor on a running instrument, judged on the software renderer's picture of the whole
// editor: the popup stands in the middle of the editor (which a message darkens around it), and each
// of its texts is drawn whole inside it at a size a musician reads, each line of its ink at least
// 8 px tall (the tour's question was drawn 5 px tall, in the editor's top-left corner). The pictures
// go beside the test program (popup-<title>.png) to look at.

#include "RunningInstrumentSupport.h"

#include "DeclarativeUI/ViewComp.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/ITutorialSettings.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"
#include "Widgets/NTopLevelComponent.h"
#include "Widgets/Tutorials/TutorialAction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace JNL = Norvane::JuceNorvaneLib;

constexpr int kReadableInk = 8;

struct Editor
{
    std::unique_ptr<ViewComp> root;
    std::unique_ptr<JucedUIBuilder> builder;
};

// The rows of an area of the picture that hold ink (a pixel far from the ground's colour), as the
// heights of the runs of such rows: one run per line of text.
std::vector<int> InkLineHeights(const juce::Image& shot, juce::Rectangle<int> area, juce::Colour ground)
{
    std::vector<int> heights;
    int run = 0;
    area = area.getIntersection(shot.getBounds());
    for (int y = area.getY(); y <= area.getBottom(); ++y)
    {
        bool inked = false;
        for (int x = area.getX(); x < area.getRight() && !inked && y < area.getBottom(); ++x)
        {
            const juce::Colour c = shot.getPixelAt(x, y);
            inked = std::abs(c.getRed() - ground.getRed()) + std::abs(c.getGreen() - ground.getGreen())
                        + std::abs(c.getBlue() - ground.getBlue())
                    > 150;
        }
        if (inked)
            ++run;
        else if (run > 0)
            heights.push_back(std::exchange(run, 0));
    }
    return heights;
}

// Where the popup draws: the pixels of the picture with it shown that differ from the picture of what
// lies around it (the editor, darkened where a message darkens it).
juce::Rectangle<int> DrawnBox(const juce::Image& around, const juce::Image& shown)
{
    juce::Rectangle<int> box;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            const juce::Colour expected = around.getPixelAt(x, y);
            const juce::Colour c = shown.getPixelAt(x, y);
            if (std::abs(c.getRed() - expected.getRed()) + std::abs(c.getGreen() - expected.getGreen())
                    + std::abs(c.getBlue() - expected.getBlue())
                > 6)
                box = box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : box.getUnion({x, y, 1, 1});
        }
    return box;
}

// The mean brightness of a picture, 0 to 1.
float Brightness(const juce::Image& shot)
{
    double sum = 0.0;
    for (int y = 0; y < shot.getHeight(); y += 2)
        for (int x = 0; x < shot.getWidth(); x += 2)
            sum += shot.getPixelAt(x, y).getBrightness();
    return static_cast<float>(sum / (((shot.getWidth() + 1) / 2) * ((shot.getHeight() + 1) / 2)));
}

// Whether a component and every parent up to the root are visible.
bool Shows(const juce::Component& component, const juce::Component& root)
{
    for (const juce::Component* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

class EditorPopupsOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static void Build(BaseController& instrument, Editor& editor)
    {
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        editor.root = std::make_unique<ViewComp>("View");
        editor.root->setSize(1580, 1024);
        editor.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), SShared::Host::Editor);
        ASSERT_TRUE(editor.builder->BuildUI(file, "", "", false, nullptr)) << editor.builder->GetLastError();
    }
    static JNL::Widgets::Tutorials::TutorialAction& Tours(Editor& editor)
    {
        return dynamic_cast<JNL::Widgets::Tutorials::TutorialAction&>(*editor.builder->GetContext().mActions.at("Tutorial"));
    }
    template <typename T>
    static T& Find(Editor& editor, const std::string& name)
    {
        auto* found = dynamic_cast<T*>(editor.builder->FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }

    struct Popup
    {
        const char* title;
        // The texts of it that are read, by component name.
        std::vector<std::string> texts;
        // Fills and shows it as the editor's own code does (the editor may be built again).
        std::function<void(BaseController&, Editor&)> open;
    };
    static std::vector<Popup> Popups()
    {
        return {
            // The question a tour asks before it replaces an edited sound: a first tour run through
            // its cable step has edited it.
            {"MessagePopup",
             {"MessagePopup Title", "MessagePopup Message"},
             [](BaseController&, Editor& editor) {
                 auto& tours = Tours(editor);
                 tours.ShouldOverrideCurrentPresetAndLoadTuto(std::string("1_First Patch"));
                 tours.ShowStep(1);
                 tours.CloseTuto();
                 tours.ShouldOverrideCurrentPresetAndLoadTuto(std::string("1_First Patch"));
             }},
            // The welcome a first start offers when the editor opens: the editor opened again.
            {"First Start MessagePopup",
             {"First Start MessagePopup Title", "First Start MessagePopup Message"},
             [](BaseController& instrument, Editor& editor) {
                 auto& settings = dynamic_cast<JNL::ITutorialSettings&>(ManagerOf(instrument));
                 settings.SetSlotSetting("StartTutoOnLaunch", "1", false, 0);
                 editor.builder.reset();
                 editor.root.reset();
                 Build(instrument, editor);
             }},
            // A bank's new name, as the browser asks for it.
            {"TextInputPopup",
             {"TextInputPopup Title", "TextInputPopup Text Entry"},
             [](BaseController&, Editor& editor) {
                 auto& input = Find<JNL::Dialogs::TextInputPopup>(editor, "TextInputPopup");
                 input.Open([](const std::string&) { return true; }, "Night Pads",
                            "Please choose a new name for this bank :", "\xEE\xA4\x8E", 32);
                 input.Show();
             }},
            // Save Preset As..., the sound played named.
            {"PresetSavePopup",
             {"PresetSavePopup Title", "PresetSavePopup Label Name", "PresetSavePopup Name",
              "PresetSavePopup Label Comment"},
             [](BaseController& instrument, Editor& editor) {
                 JNL::PresetData played = ManagerOf(instrument).mCurrentPreset;
                 played.mId.mName = "Night Pad";
                 Find<JNL::Browser::Views::PresetSavePopup>(editor, "PresetSavePopup").Prepare(played);
             }},
            // The MIDI page's Save Current Config As...
            {"MidiSavePopup",
             {"MidiConfig_Save Title", "Save MidiConfig Name Editor"},
             [](BaseController&, Editor& editor) {
                 Find<JNL::Widgets::MidiLearn::NorvaneToolbarMidiConfig>(editor, "MidiConfigToolbar").OpenSavePopup();
             }},
        };
    }
};

TEST_F(EditorPopupsOnInstrumentTest, EveryPopupShowsCentredOverTheEditorWithTextsAMusicianReads)
{
    BaseController& instrument = MakeInstance();
    for (const Popup& popup : Popups())
    {
        SCOPED_TRACE(popup.title);
        OnMessageThread([&] {
            Editor editor;
            Build(instrument, editor);
            ASSERT_NE(editor.builder, nullptr);
            ASSERT_FALSE(Find<SmartComponent>(editor, popup.title).isVisible());
            const juce::Image bare = editor.root->createComponentSnapshot(editor.root->getLocalBounds());
            popup.open(instrument, editor);
            ASSERT_NE(editor.builder, nullptr);
            SmartComponent& shown = Find<SmartComponent>(editor, popup.title);
            ASSERT_TRUE(shown.isVisible()) << "not shown";
            const juce::Image shot = editor.root->createComponentSnapshot(editor.root->getLocalBounds());
            const juce::File picture = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                           .getSiblingFile(juce::String("popup-") + popup.title + ".png");
            picture.deleteFile();
            juce::FileOutputStream out(picture);
            EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(shot, out));

            // What lies around the popup: a message darkens the editor under a panel of its own; the
            // dialogs of their own leave it as it is.
            juce::Image around = bare;
            if (dynamic_cast<JNL::Widgets::NTopLevelComponent*>(&shown) != nullptr)
            {
                shown.setVisible(false);
                around = editor.root->createComponentSnapshot(editor.root->getLocalBounds());
                shown.setVisible(true);
            }
            if (dynamic_cast<const JNL::Dialogs::IMessagePopup*>(&shown) != nullptr)
            {
                EXPECT_LT(Brightness(around), Brightness(bare) * 0.7f) << "a message that does not darken the editor";
            }
            const juce::Rectangle<int> drawn = DrawnBox(around, shot);
            const juce::Rectangle<int> bounds = editor.root->getLocalArea(shown.getParentComponent(), shown.getBounds());
            EXPECT_TRUE(drawn.expanded(2).contains(bounds) && bounds.expanded(2).contains(drawn))
                << "drawn at " << drawn.toString() << ", placed at " << bounds.toString();
            const juce::Point<int> middle = editor.root->getLocalBounds().getCentre();
            EXPECT_LE(std::abs(drawn.getCentreX() - middle.x), 2) << drawn.toString();
            EXPECT_LE(std::abs(drawn.getCentreY() - middle.y), 2) << drawn.toString();

            const juce::Colour ground = shot.getPixelAt(bounds.getX() + 3, bounds.getY() + 3);
            for (const std::string& name : popup.texts)
            {
                SCOPED_TRACE(name);
                SmartComponent& text = Find<SmartComponent>(editor, name);
                ASSERT_TRUE(Shows(text, *editor.root));
                const juce::Rectangle<int> area = editor.root->getLocalArea(text.getParentComponent(), text.getBounds());
                EXPECT_TRUE(bounds.contains(area)) << area.toString() << " out of the popup";
                juce::GlyphArrangement glyphs;
                text.GetTextPart().BuildGlyphs(glyphs, text.GetText(), false);
                ASSERT_GT(glyphs.getNumGlyphs(), 0) << "no text";
                EXPECT_TRUE(text.getLocalBounds().toFloat().expanded(1.0f).contains(glyphs.getBoundingBox(0, -1, true)))
                    << "\"" << text.GetText() << "\" is cut: " << glyphs.getBoundingBox(0, -1, true).toString()
                    << " in " << text.getLocalBounds().toString();
                const juce::Colour under = text.GetBackground().HasOwnColour() ? text.GetBackground().GetColour() : ground;
                const std::vector<int> lines = InkLineHeights(shot, area, under);
                ASSERT_FALSE(lines.empty()) << "no ink";
                for (const int height : lines)
                    EXPECT_GE(height, kReadableInk) << "a line of \"" << text.GetText() << "\" is " << height << " px tall";
            }
            editor.builder.reset();
            editor.root.reset();
        });
    }
}

} // namespace
