/*
 * Checks the RSA signature of hardware presets against a public key read from a file. LoadKeyFile
 * has to succeed first; Verify then rebuilds the signed text from the preset's values and compares
 * it with the signature in the metadata.
 */
#include "Preset/PresetSignature.h"

#include "Params/Base64.h"
#include "Preset/PresetData.h"

#include "CLog.h"

#include <Poco/Crypto/RSADigestEngine.h>
#include <Poco/Crypto/RSAKey.h>
#include <Poco/Exception.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace Norvane::WrapperLib {

struct PresetSignatureVerifier::Key
{
    explicit Key(const std::string& path) : mKey(path) {}
    Poco::Crypto::RSAKey mKey;
};

// Constructor and destructor are defined here because the unique_ptr needs the complete Key type,
// which the header only declares.
PresetSignatureVerifier::PresetSignatureVerifier() = default;
PresetSignatureVerifier::~PresetSignatureVerifier() = default;

bool PresetSignatureVerifier::LoadKeyFile(const std::string& path)
{
    // The old key goes first, so a failed load leaves no key rather than the previous one.
    mKey.reset();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    try
    {
        mKey = std::make_unique<Key>(path);
        return true;
    }
    catch (const Poco::Exception& exception)
    {
        NORVANE_LOG("preset", CLog::Error, "Hardware preset key not usable: ", exception.displayText());
    }
    return false;
}

bool PresetSignatureVerifier::HasKey() const
{
    return mKey != nullptr;
}

bool PresetSignatureVerifier::IsHardwarePreset(const JuceNorvaneLib::PresetData& preset)
{
    // Only -1 means no hardware version; 0 already counts as a hardware preset.
    return preset.mId.mHardwareVersion != -1;
}

// The text must match what was signed byte for byte, so separators, line ends and number format
// are fixed. A value of 0.1f under the name A gives "A=0.100000001" and a line end. The signature
// sits in the metadata, outside this text.
std::string PresetSignatureVerifier::SignedText(const JuceNorvaneLib::PresetData& preset)
{
    std::string text;
    char number[32];
    for (const auto& [name, value] : preset.mParamValues)
    {
        // Nine significant digits give every float back exactly.
        std::snprintf(number, sizeof(number), "%.9g", static_cast<double>(value));
        text += name + "=" + number + "\n";
    }
    for (const auto& [name, bytes] : preset.mDataParamValues)
    {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        text += name + ":" + EncodeBase64({data, bytes.size()}) + "\n";
    }
    return text;
}

bool PresetSignatureVerifier::Verify(const JuceNorvaneLib::PresetData& preset) const
{
    // Tested before the key, so other presets pass even when no key is loaded.
    if (!IsHardwarePreset(preset))
        return true;
    if (!mKey)
        return false;
    const auto found = preset.mId.mMetadata.find(kSignatureKey);
    if (found == preset.mId.mMetadata.end())
        return false;
    std::vector<std::uint8_t> signature;
    if (!DecodeBase64(found->second, signature) || signature.empty())
        return false;
    try
    {
        Poco::Crypto::RSADigestEngine engine(mKey->mKey, Poco::Crypto::RSADigestEngine::DIGEST_SHA1);
        engine.update(SignedText(preset));
        return engine.verify(Poco::DigestEngine::Digest(signature.begin(), signature.end()));
    }
    catch (const Poco::Exception&)
    {
        // An error from the crypto library counts as a failed check and does not reach the caller.
        return false;
    }
}

} // namespace Norvane::WrapperLib
