#pragma once

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class PresetData;
}

namespace Norvane::WrapperLib {

// The signature check of presets made on the maker's hardware. A hardware preset (one that
// carries a hardware version) holds, under the metadata key kSignatureKey, the base64 RSA
// signature (PKCS #1 v1.5, SHA-1) of its signed text. The public key is a PEM file installed with
// the resources; no key is built in, and without one every hardware preset is unverified.
class PresetSignatureVerifier
{
public:
    static constexpr const char* kSignatureKey = "Signature";
    static constexpr const char* kKeyFileName = "hardware_preset_public_key.pem";

    PresetSignatureVerifier();
    ~PresetSignatureVerifier();
    PresetSignatureVerifier(const PresetSignatureVerifier&) = delete;
    PresetSignatureVerifier& operator=(const PresetSignatureVerifier&) = delete;

    // Loads the public key; false (and no key) when the file is missing or holds no RSA key.
    bool LoadKeyFile(const std::string& path);
    bool HasKey() const;

    static bool IsHardwarePreset(const JuceNorvaneLib::PresetData& preset);
    // What is signed: every value and data value of the preset, by name, in name order.
    static std::string SignedText(const JuceNorvaneLib::PresetData& preset);
    // True for presets that are not hardware presets; for hardware presets, true only with a key
    // and a signature that key verifies.
    bool Verify(const JuceNorvaneLib::PresetData& preset) const;

private:
    struct Key;
    std::unique_ptr<Key> mKey;
};

} // namespace Norvane::WrapperLib
