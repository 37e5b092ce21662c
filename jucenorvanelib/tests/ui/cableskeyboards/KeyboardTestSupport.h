#pragma once

// What the keyboard tests share: 25 note parameters ("Note 1".."Note 25", consecutive ids from
// kNote1) over the cable fixture's store, and a soft keyboard of two octaves from C 60 (14 white
// keys) at 700 x 80 on the fixture's root.

#include "CablesTestSupport.h"

#include "Widgets/CablesKeyboards/SoftKeyboard.h"

#include <string>

namespace CablesTest {

using Norvane::JuceNorvaneLib::Widgets::SoftKeyboard;

inline constexpr std::uint32_t kNote1 = 100;
inline constexpr int kNotes = 25;

inline std::string Keyboard(const std::string& extra = "", int y = 320)
{
    return R"(<soft-keyboard title="Keys" x="0" y=")" + std::to_string(y)
           + R"(" w="700" h="80" param="Note 1" nb-keys="24" first-midi-note="60" )" + extra + ">"
           + R"(<button title="Keys White Key Template" x="0" y="0" w="48" h="80" bg-color="ffe8e8e8" bg-active-color="ff4fc3f7"/>)"
           + R"(<button title="Keys Black Key Template" x="0" y="0" w="28" h="50" bg-color="ff202020" bg-active-color="ff4fc3f7"/>)"
           + "</soft-keyboard>";
}

class KeyboardFixture : public Fixture
{
protected:
    KeyboardFixture()
    {
        for (int n = 0; n < kNotes; ++n)
            mStore.mParams[kNote1 + static_cast<std::uint32_t>(n)] =
                UiTest::NamedParam("Note " + std::to_string(n + 1), 0.0f, 0.0f);
    }
    SoftKeyboard& Keys() const { return *Find<SoftKeyboard>("Keys"); }
    // The writes of one note parameter, in order.
    std::vector<float> WritesOf(int note) const
    {
        std::vector<float> values;
        for (const UiTest::Write& w : mStore.mWrites)
            if (w.mParamId == kNote1 + static_cast<std::uint32_t>(note))
                values.push_back(w.mValue);
        return values;
    }
};

} // namespace CablesTest
