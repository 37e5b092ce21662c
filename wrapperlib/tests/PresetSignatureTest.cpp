// The hardware-preset signature check against a real RSA key pair made for the test, and the
// preview mode it drives; the in-house mode markers and per-slot settings of the manager.

#include "PresetControllerSupport.h"

#include "Params/Base64.h"
#include "Preset/PresetManager.h"
#include "Preset/PresetParamWrapper.h"
#include "Preset/PresetSignature.h"

#include "LogTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"
#include "UserFolder.h"

#include <Poco/Crypto/RSADigestEngine.h>
#include <Poco/Crypto/RSAKey.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace PresetTestSupport;
using namespace TestSupport;
using Norvane::JuceNorvaneLib::PresetData;

// A hardware version of 3 makes the record subject to the signature check. Each call builds an
// equal record, so a test can sign, alter or leave one unsigned without touching the others.
PresetData HardwarePreset()
{
    PresetData preset;
    preset.mId.mName = "Lead";
    preset.mId.mBank = "Hardware";
    preset.mId.mInstrument = 2;
    preset.mId.mHardwareVersion = 3;
    preset.mParamValues["Cutoff"] = 0.25f;
    // The length is given because the bytes hold a zero: built from the bare literal, the string
    // would stop there and keep one byte instead of three.
    preset.mDataParamValues["Wave"] = std::string("\x01\x00\xff", 3);
    return preset;
}

// Signs the text the verifier itself derives from the record, so the test repeats no knowledge of
// its layout. The text is taken before the signature joins the metadata, and a value changed after
// this call no longer matches what was signed.
void Sign(PresetData& preset, const Poco::Crypto::RSAKey& key)
{
    Poco::Crypto::RSADigestEngine signer(key, Poco::Crypto::RSADigestEngine::DIGEST_SHA1);
    signer.update(PresetSignatureVerifier::SignedText(preset));
    const auto& signature = signer.signature();
    preset.mId.mMetadata[PresetSignatureVerifier::kSignatureKey] = EncodeBase64(signature);
}

class PresetSignatureTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the environment variable already names the
    // temporary root when the old Resources instance is dropped; whatever asks for it next starts
    // anew under that root.
    PresetSignatureTest()
    {
        Norvane::Resources::DestroyInstance();
        RegisterTestInstrument();
    }
    // Runs while the members still live: the instance made under the temporary root goes before
    // the variable and the folder do, and the next test does not inherit it or the registered
    // descriptors.
    ~PresetSignatureTest() override
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        Norvane::Resources::DestroyInstance();
    }

    // Must stay declared before mSystemRoot, whose initialiser reads its path.
    TempFolder mFolder;
    ScopedEnv mSystemRoot{"NORVANE_SYSTEM_ROOT", (mFolder.Path() / "system").c_str()};
};

TEST_F(PresetSignatureTest, OnlyASignatureTheInstalledKeyVerifiesLeavesPreviewModeOff)
{
    Poco::Crypto::RSAKey key(Poco::Crypto::RSAKey::KL_1024, Poco::Crypto::RSAKey::EXP_LARGE);
    const std::string keyFile = (mFolder.Path() / "key.pem").string();
    key.save(keyFile);
    Poco::Crypto::RSAKey otherKey(Poco::Crypto::RSAKey::KL_1024, Poco::Crypto::RSAKey::EXP_LARGE);

    PresetData signedPreset = HardwarePreset();
    Sign(signedPreset, key);
    // Copies the signature along with the values, then moves Cutoff from 0.25 to 0.26, so the
    // signature is genuine but belongs to other content.
    PresetData tampered = signedPreset;
    tampered.mParamValues["Cutoff"] = 0.26f;
    PresetData foreign = HardwarePreset();
    Sign(foreign, otherKey);
    PresetData garbled = HardwarePreset();
    garbled.mId.mMetadata[PresetSignatureVerifier::kSignatureKey] = "%%% not base64";
    PresetData plain = HardwarePreset();
    // With version -1 the record is no hardware preset: it needs neither signature nor key to
    // leave preview mode off.
    plain.mId.mHardwareVersion = -1;

    struct Case
    {
        const char* name;
        // A reference suffices even for the row that passes a temporary: brace-initialising the
        // aggregate extends that temporary's life to that of the array.
        const PresetData& preset;
        bool withKey;
        bool verified;
    };
    const Case cases[] = {
        {"not a hardware preset", plain, false, true},
        {"signed, no key installed", signedPreset, false, false},
        {"signed", signedPreset, true, true},
        {"value changed after signing", tampered, true, false},
        {"signed with another key", foreign, true, false},
        {"signature not base64", garbled, true, false},
        {"no signature", HardwarePreset(), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ValueStoreController controller;
        // A new manager and controller for each row, so neither a key nor a preview state carries
        // over from the row before.
        PresetManager manager(&controller);
        if (c.withKey)
            manager.SetSignatureKeyFile(keyFile);
        // The call returns true for failed signatures too; the verdict shows in the preview mode
        // and in HasFailedSignature.
        EXPECT_TRUE(manager.UpdateSignatureStateOf(c.preset));
        EXPECT_EQ(controller.IsPreviewMode(), !c.verified);
        EXPECT_EQ(manager.IsPreviewMode(), !c.verified);
        EXPECT_EQ(manager.HasFailedSignature(), !c.verified);
    }
}

TEST_F(PresetSignatureTest, AKeyFileWithoutAKeyIsNoKey)
{
    PresetSignatureVerifier verifier;
    // The PEM header is there but no key follows it, so a check of the first line alone would not
    // do.
    EXPECT_FALSE(verifier.LoadKeyFile(mFolder.Write("bad.pem", "-----BEGIN PUBLIC KEY-----\nxx\n")));
    EXPECT_FALSE(verifier.LoadKeyFile((mFolder.Path() / "missing.pem").string()));
    EXPECT_FALSE(verifier.HasKey());
    EXPECT_FALSE(verifier.Verify(HardwarePreset()));
}

TEST_F(PresetSignatureTest, InHouseModesFollowTheMarkerFiles)
{
    struct Case
    {
        // Null and the empty string differ: null writes no file, while an empty string writes an
        // empty marker, which counts as enabled.
        const char* soundDesign; // null: no marker
        bool validatorMarker;
        bool available;
        bool enabled;
        bool validator;
    };
    // A "0" marker makes the mode available but leaves it off. In the last row both markers exist
    // and the enabled sound design mode wins, so validator mode reads false.
    const Case cases[] = {
        {nullptr, false, false, false, false},
        {"0", false, true, false, false},
        {"1", false, true, true, false},
        {"", false, true, true, false},
        {nullptr, true, false, false, true},
        {"1", true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.soundDesign ? c.soundDesign : "none") + (c.validatorMarker ? " + validator" : ""));
        TempFolder root;
        ScopedEnv systemRoot("NORVANE_SYSTEM_ROOT", root.Path().c_str());
        // Has to follow the change of the variable and precede the manager, or an instance made
        // for an earlier root could answer for this row.
        Norvane::Resources::DestroyInstance();
        if (c.soundDesign)
            root.Write("Norvane/sounddesignmode.txt", c.soundDesign);
        if (c.validatorMarker)
            root.Write("Norvane/validatormode.txt", "");
        PresetManager manager(nullptr);
        EXPECT_EQ(manager.IsSoundDesignModeAvailable(), c.available);
        EXPECT_EQ(manager.IsSoundDesignModeEnabled(), c.enabled);
        EXPECT_EQ(manager.IsValidatorModeEnabled(), c.validator);
    }
}

TEST_F(PresetSignatureTest, SettingTheSoundDesignModeWritesItsMarker)
{
    PresetManager manager(nullptr);
    // On comes first, so that the second pass has to replace an existing "1". Switching off writes
    // "0" and keeps the file, which is why the mode is still available afterwards.
    for (const bool on : {true, false})
    {
        manager.SetSoundDesignModeEnabled(on);
        std::ifstream marker(mFolder.Path() / "system" / "Norvane" / "sounddesignmode.txt");
        std::string text;
        std::getline(marker, text);
        EXPECT_EQ(text, on ? "1" : "0");
        EXPECT_EQ(manager.IsSoundDesignModeEnabled(), on);
        EXPECT_TRUE(manager.IsSoundDesignModeAvailable());
    }
}

// The marker lies in the machine-wide folder, where every user of the machine may plant something
// at its name: the switch writes nothing through a link, never waits on a FIFO and leaves another
// user's marker as it is.
TEST_F(PresetSignatureTest, TheSoundDesignMarkerIsNeverWrittenThroughALinkOrOverAFifoOrAnotherUsersFile)
{
    const std::filesystem::path system = mFolder.Path() / "system";
    const std::filesystem::path marker = system / "Norvane" / "sounddesignmode.txt";
    const std::string outside = mFolder.Write("outside/notes.txt", "my notes");
    struct Case
    {
        const char* what;
        // Runs inside the loop, after the folders are made afresh, not when the table is built.
        std::function<void()> plant;
        bool strangerOwnsIt;
    };
    const Case cases[] = {
        {"a link to a file elsewhere", [&] { std::filesystem::create_symlink(outside, marker); }, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(marker.c_str(), 0600), 0); }, false},
        {"a marker folder that is a link",
         [&] {
             // The folder is still empty here, so the plain remove succeeds, and the name must be
             // free before the link can take it.
             std::filesystem::remove(marker.parent_path());
             std::filesystem::create_directory_symlink(std::filesystem::path(outside).parent_path(), marker.parent_path());
         },
         false},
        {"another user's marker", [&] { std::ofstream(marker) << "0"; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes a planted link itself and not its target, so the outside folder survives from
        // row to row.
        std::filesystem::remove_all(system);
        std::filesystem::create_directories(marker.parent_path());
        ASSERT_EQ(::chmod(system.c_str(), 0777), 0); // open to all, as the machine-wide folder is
        // A failed assertion inside the FIFO row's function leaves only that function, not the
        // test.
        c.plant();
        PresetManager manager(nullptr);
        {
            std::optional<Norvane::ScopedTrustedOwnersForTesting> stranger;
            // The marker really belongs to the user running the test. Naming only a different uid
            // as accepted owner makes it count as a stranger's, without the privileges a chown
            // would need.
            if (c.strangerOwnsIt)
                stranger.emplace(std::initializer_list<uid_t>{::geteuid() + 1000});
            // Nobody reads the FIFO, so a blocking open for writing would hang the test here.
            manager.SetSoundDesignModeEnabled(true);
        }
        // What was planted stays as it was.
        EXPECT_TRUE(std::filesystem::is_symlink(marker.parent_path()) ||
                    std::filesystem::exists(std::filesystem::symlink_status(marker)));
        std::ifstream notes(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "my notes");
        if (c.strangerOwnsIt)
        {
            // Read for this row alone: opening the FIFO for reading would wait for a writer.
            std::ifstream theirs(marker);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(theirs), {}), "0");
        }
        // The folder began with notes.txt only. A marker written through the linked folder would
        // be a second entry, which the check of the notes' text would miss.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(outside).parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(PresetSignatureTest, WithoutAControllerTheManagerAnswersAsIdle)
{
    PresetManager manager(nullptr);
    std::string value = "unchanged";
    EXPECT_FALSE(manager.GetSlotSetting("__SKIN__", value, 0));
    EXPECT_EQ(value, "unchanged");
    // Without a controller this setting is dropped, not kept for later: slot 0 still has none once
    // a controller is attached.
    manager.SetSlotSetting("__SKIN__", "dark", true, 0);
    EXPECT_FALSE(manager.ApplyPresetData(HardwarePreset()));
    EXPECT_EQ(manager.GetCurrentPresetData(), PresetData());
    EXPECT_EQ(manager.GetUndoSystem(), nullptr);
    EXPECT_FALSE(manager.IsControllerBusy());
    EXPECT_FALSE(manager.IsPreviewMode());
    EXPECT_FALSE(manager.IsRestoringState());

    ValueStoreController controller;
    manager.AttachController(&controller);
    manager.SetSlotSetting("__SKIN__", "dark", true, 1);
    // Slot 1 was just set, so this also shows that slots do not share a setting.
    EXPECT_FALSE(manager.GetSlotSetting("__SKIN__", value, 0));
    EXPECT_TRUE(manager.GetSlotSetting("__SKIN__", value, 1));
    EXPECT_EQ(value, "dark");
}

TEST_F(PresetSignatureTest, RecordNamesCarryTheSlotPrefixAndTheVersionOfThisRelease)
{
    ValueStoreController controller;
    PresetManager manager(&controller);
    PresetParamWrapper& wrapper = manager.GetParamWrapper();
    PresetData preset;
    // Slot 1 reads its value under the prefixed name and slot 0 under the bare one, so both values
    // fit in one record.
    preset.mParamValues["_Slot1_Cutoff"] = 0.75f;
    preset.mParamValues["Cutoff"] = 0.25f;
    EXPECT_FLOAT_EQ(wrapper.ValueFromRecord(preset, MakeSlotParamId(kCutoff, 1))->GetFloat(), 0.75f);
    EXPECT_FLOAT_EQ(wrapper.ValueFromRecord(preset, kCutoff)->GetFloat(), 0.25f);
    // Absent from the record: the default.
    EXPECT_FLOAT_EQ(wrapper.ValueFromRecord(preset, kResonance)->GetFloat(), 0.1f);
    // An id without a descriptor gives no value at all, unlike a known parameter the record lacks,
    // which gives its default.
    EXPECT_FALSE(wrapper.ValueFromRecord(preset, 77).has_value());
    EXPECT_EQ(wrapper.GetInstrumentVersion(2), "3.13.4.6366");
    EXPECT_EQ(wrapper.GetInstrumentVersion(0), "");
    // Saved in presets only: the framework parameters and the state-only one stay out.
    EXPECT_EQ(wrapper.GetParamIds(1, 0),
              (std::vector<std::uint32_t>{MakeSlotParamId(kWave, 1), MakeSlotParamId(kCutoff, 1),
                                          MakeSlotParamId(kResonance, 1), MakeSlotParamId(kDrive, 1)}));
}

} // namespace
