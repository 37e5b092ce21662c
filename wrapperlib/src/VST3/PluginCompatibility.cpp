#include "PluginCompatibility.h"

#include "Services/ProductInfo.h"
#include "HostEntry/EntryGuard.h"

#include "CLog.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr const char* kCategory = "parameters";

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

FUnknown* PluginCompatibility::Create(void* /*context*/)
{
    auto* object = new PluginCompatibility();
    return static_cast<IPluginCompatibility*>(object);
}

std::string PluginCompatibility::ClassIdText(const char (&id)[16])
{
    std::string text;
    text.reserve(32);
    char digits[3];
    for (const char byte : id)
    {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
        text += digits;
    }
    return text;
}

std::string PluginCompatibility::LegacyClassIdText()
{
    // Hosts derive this id from the VST2 plug-in: the letters "VST", its four-character id and
    // the first nine characters of its lower-cased name.
    char text[33] = {};
    std::snprintf(text, 7, "%06X", 0x565354u);
    std::snprintf(text + 6, 9, "%08X", static_cast<unsigned>(ProductInfo::kVst2UniqueId));
    const std::size_t nameLength = std::strlen(ProductInfo::kName);
    for (std::size_t i = 0; i < 9; ++i)
    {
        unsigned char c = i < nameLength ? static_cast<unsigned char>(ProductInfo::kName[i]) : 0;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        std::snprintf(text + 14 + 2 * i, 3, "%02X", static_cast<unsigned>(c));
    }

    // Read back as an id and printed again, so that it has exactly the form of the new id.
    char id[16] = {};
    for (std::size_t i = 0; i < 16; ++i)
        id[i] = static_cast<char>(HexDigitValue(text[2 * i]) * 16 + HexDigitValue(text[2 * i + 1]));
    return ClassIdText(id);
}

std::string PluginCompatibility::BuildRecord()
{
    char newId[16];
    std::memcpy(newId, ProductInfo::kAudioModuleClassId.data(), sizeof newId);
    std::string record;
    record += "[";
    record += "{";
    record += "\"New\": \"";
    record += ClassIdText(newId);
    record += "\",";
    record += "\"Old\": [\"";
    record += LegacyClassIdText();
    record += "\"],";
    record += "},";
    record += "]";
    return record;
}

tresult PLUGIN_API PluginCompatibility::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginCompatibility::iid))
    {
        addRef();
        *obj = static_cast<IPluginCompatibility*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API PluginCompatibility::addRef()
{
    return ++mRefCount;
}

uint32 PLUGIN_API PluginCompatibility::release()
{
    const uint32 count = --mRefCount;
    if (count == 0)
        delete this;
    return count;
}

tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON(IBStream* stream)
{
    return GuardEntry("IPluginCompatibility::getCompatibilityJSON", kResultFalse, [&]() -> tresult {
        if (stream == nullptr)
        {
            CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Error, "[VST2 -> VST3] Failed to open the stream");
            return kResultFalse;
        }
        const std::string record = BuildRecord();
        const tresult result = stream->write(const_cast<char*>(record.data()), static_cast<int32>(record.size()));
        if (result != kResultOk)
            CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Error, "[VST2 -> VST3] Failed to write into the stream");
        return result;
    });
}

} // namespace Norvane::WrapperLib
