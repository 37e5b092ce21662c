/*
 * Implements the module's class factory, through which a host lists the plug-in's classes and
 * creates their objects. Registration stores each class record with a ready UTF-16 copy, so the
 * later queries only look up an index and copy. Creation instead searches by class id, runs the
 * registered function and hands over the interface the host asked for. Classes should be
 * registered before the host starts asking, since the list has no lock; only the reference count
 * is atomic.
 */
#include "CPluginFactory.h"

#include "HostEntry/EntryGuard.h"

#include "CLog.h"

#include <cstring>
#include <exception>
#include <string_view>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

// Decodes UTF-8 into UTF-16 code units, cut (with its terminator) to the capacity of the field.
// A malformed byte becomes U+FFFD rather than stopping the conversion.
template <std::size_t N>
void CopyUtf8ToUtf16(std::string_view text, char16 (&out)[N])
{
    std::size_t o = 0;
    // Units beyond the first N - 1 are dropped, which leaves a place for the terminator.
    auto put = [&](char16 unit) {
        if (o + 1 < N)
            out[o++] = unit;
    };
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80)
            code = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07;
        // Each continuation byte adds six bits. For the bytes C3 A9 the lead gives 3, and (3 << 6)
        // | 0x29 is 0xE9, "é".
        if (length > 1)
        {
            // A sequence cut off by the end of the text is malformed, and its missing bytes must
            // not be read.
            bool valid = i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k)
            {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
            // With length back at 1, decoding resumes at the byte right after the bad lead, so
            // valid text behind it is not lost.
            if (!valid)
                code = 0xFFFD, length = 1;
        }
        i += length;
        if (code >= 0x10000)
        {
            // Beyond the 16-bit range a surrogate pair is needed: 0x1F600 leaves 0xF600, which
            // gives D83D and DE00.
            code -= 0x10000;
            // A pair is written whole or not at all, as half of one would be invalid UTF-16. With
            // N = 4, a pair fits at o = 1 but not at o = 2.
            if (o + 2 >= N)
                break;
            put(static_cast<char16>(0xD800 + (code >> 10)));
            put(static_cast<char16>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            put(static_cast<char16>(code));
        }
    }
    out[o] = 0;
}

void LogCaughtFailure(int line, const char* explanation)
{
    CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "Condition failed  => false\nin file : ",
                                        Norvane::Detail::SourceFileName(__FILE__), ':', line, '\n', explanation);
}

template <std::size_t N>
std::string_view FieldText(const char8 (&field)[N])
{
    // A fixed-size field may be filled to its last byte with no terminator, so the scan stops at
    // N.
    return {field, ::strnlen(field, N)};
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info, DestroyedCallback onDestroyed)
    : mFactoryInfo(info), mOnDestroyed(onDestroyed)
{
}

CPluginFactory::~CPluginFactory()
{
    // Runs before the members are destroyed, but any derived part of the object is already gone.
    if (mOnDestroyed)
        mOnDestroyed(this);
}

bool CPluginFactory::RegisterClass(const PClassInfo2& info, CreateFunction create, void* context)
{
    if (create == nullptr)
        return false;
    // The order of registration is the index order that hosts see.
    mClasses.push_back({info, ToUnicode(info), create, context});
    return true;
}

// The category texts are 8-bit in both structures and are copied as bytes; only name, vendor and
// the two versions are converted.
PClassInfoW CPluginFactory::ToUnicode(const PClassInfo2& info)
{
    PClassInfoW w; // zero-filled by its constructor
    std::memcpy(w.cid, info.cid, sizeof w.cid);
    w.cardinality = info.cardinality;
    std::memcpy(w.category, info.category, sizeof w.category);
    CopyUtf8ToUtf16(FieldText(info.name), w.name);
    w.classFlags = info.classFlags;
    std::memcpy(w.subCategories, info.subCategories, sizeof w.subCategories);
    CopyUtf8ToUtf16(FieldText(info.vendor), w.vendor);
    CopyUtf8ToUtf16(FieldText(info.version), w.version);
    CopyUtf8ToUtf16(FieldText(info.sdkVersion), w.sdkVersion);
    return w;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    // The four interfaces form a single inheritance chain, so one IPluginFactory3 pointer serves
    // them all.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return ++mRefCount;
}

uint32 PLUGIN_API CPluginFactory::release()
{
    // The count is kept in a local because mRefCount no longer exists after the delete. The
    // factory starts at 1, so the creator's own release can be the one that destroys it.
    const uint32 count = --mRefCount;
    if (count == 0)
        delete this;
    return count;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;
    *info = mFactoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(mClasses.size());
}

// Returns null for an index out of range. The pointer leads into the vector, so it must not be
// kept across a RegisterClass call, which may move the entries.
const CPluginFactory::ClassEntry* CPluginFactory::FindEntry(int32 index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mClasses.size())
        return nullptr;
    return &mClasses[static_cast<std::size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassEntry* entry = FindEntry(index);
    if (entry == nullptr || info == nullptr)
        return kInvalidArgument;
    *info = PClassInfo();
    std::memcpy(info->cid, entry->mInfo.cid, sizeof info->cid);
    info->cardinality = entry->mInfo.cardinality;
    std::memcpy(info->category, entry->mInfo.category, sizeof info->category);
    std::memcpy(info->name, entry->mInfo.name, sizeof info->name);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassEntry* entry = FindEntry(index);
    if (entry == nullptr || info == nullptr)
        return kInvalidArgument;
    *info = entry->mInfo;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassEntry* entry = FindEntry(index);
    if (entry == nullptr || info == nullptr)
        return kInvalidArgument;
    *info = entry->mInfoW;
    return kResultOk;
}

// The result pointer is cleared before anything else can fail, so the host finds null after every
// failure past that point.
tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    return GuardEntry("IPluginFactory::createInstance", kResultFalse, [&]() -> tresult {
        if (cid == nullptr || iid == nullptr)
            return kInvalidArgument;

        for (const ClassEntry& entry : mClasses)
        {
            // Despite its string type, cid carries the 16 raw bytes of a class id, which may
            // contain zeros; a string comparison would stop early.
            if (std::memcmp(entry.mInfo.cid, cid, sizeof(TUID)) != 0)
                continue;
            // The host must never see an exception: a create function that throws has failed.
            FUnknown* instance = nullptr;
            try
            {
                instance = entry.mCreate(entry.mContext);
            }
            catch (const std::exception& e)
            {
                LogCaughtFailure(__LINE__, e.what());
            }
            catch (...)
            {
                LogCaughtFailure(__LINE__, "unknown exception");
            }
            // Covers a create function that returned null as well as one that threw. The search
            // ends here, even if a later entry has the same id.
            if (instance == nullptr)
                return kNoInterface;
            TUID interfaceId;
            std::memcpy(interfaceId, iid, sizeof interfaceId);
            const tresult result = instance->queryInterface(interfaceId, obj);
            // Gives up the reference that came with creation. After a successful query the host's
            // reference keeps the object alive; after a failed one this release is what lets it
            // go.
            instance->release();
            if (result != kResultOk)
                *obj = nullptr;
            return result;
        }
        return kNoInterface;
    });
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/)
{
    return kNotImplemented;
}

} // namespace Norvane::WrapperLib
