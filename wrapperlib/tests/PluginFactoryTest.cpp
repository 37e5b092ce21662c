/*
 * Drives the plug-in factory through the VST 3 interfaces a host would use: its reference count,
 * the class list in three forms, the UTF-8 to UTF-16 conversion and object creation. Each factory
 * is acquired with a creation function that builds an effect, returns null or throws, and
 * createInstance is then checked for its result and its out pointer. The factory is shared by the
 * whole process until its last reference goes, so a test must give back every reference it takes.
 * One left over would hand the next test the old factory.
 */
#include "VST3/IPluginCompatibility.h"
#include "VST3/PluginFactoryEntry.h"
#include "Services/ProductInfo.h"
#include "VST3/SingleComponentEffect.h"

#include "LogTestSupport.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

using namespace Norvane::WrapperLib;
using namespace Steinberg;

namespace {

// Leaves the object with its creation reference, which the factory drops once it has queried the
// interface asked for.
FUnknown* CreateEffect(void*)
{
    auto* effect = new SingleComponentEffect();
    // The effect reaches FUnknown through several interfaces, so a direct conversion would be
    // ambiguous; the cast picks one path.
    return static_cast<Vst::IEditController*>(effect);
}

// A creation that yields nothing; createInstance must turn it into kNoInterface.
FUnknown* CreateNothing(void*)
{
    return nullptr;
}

// The exception must not leave createInstance. FailedCreationsGiveNoObject looks for this text in
// the log, so change both together.
FUnknown* CreateThrowing(void*)
{
    throw std::runtime_error("no engine today");
}

// Holds the factory reference a host would hold, so that each test starts from a fresh factory.
struct FactoryRef
{
    explicit FactoryRef(CPluginFactory::CreateFunction create) : factory(AcquirePluginFactory(create))
    {
        factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3));
        // The query added a reference. Dropping it at once leaves just the one from
        // AcquirePluginFactory, which also keeps factory3 valid until the destructor runs.
        factory3->release();
    }
    ~FactoryRef() { factory->release(); }
    IPluginFactory* factory;
    IPluginFactory3* factory3 = nullptr;
};

// Narrows unit by unit, so it is right for ASCII text only. The input must end in a zero unit.
std::string Utf16ToAscii(const char16* text)
{
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Copies the units as they are, so a surrogate pair stays two units and compares equal to a u""
// literal.
std::u16string Utf16(const char16* text)
{
    std::u16string out;
    for (; *text; ++text)
        out += static_cast<char16_t>(*text);
    return out;
}

} // namespace

TEST(PluginFactory, OneFactoryPerProcessUntilItsLastReferenceGoes)
{
    // The counts below hold only if no other reference to the factory exists on entry.
    IPluginFactory* first = AcquirePluginFactory(&CreateEffect);
    IPluginFactory* second = AcquirePluginFactory(&CreateEffect);
    EXPECT_EQ(first, second);
    // Two references handed out: the next one is the third.
    EXPECT_EQ(first->addRef(), 3u);
    // The count falls from 3 to 2, 1 and 0; after the last release neither first nor second may be
    // used.
    first->release();
    second->release();
    EXPECT_EQ(first->release(), 0u);

    // The pointer was cleared with the factory: a new one starts again with one reference.
    IPluginFactory* fresh = AcquirePluginFactory(&CreateEffect);
    EXPECT_EQ(fresh->countClasses(), 2);
    EXPECT_EQ(fresh->addRef(), 2u);
    fresh->release();
    EXPECT_EQ(fresh->release(), 0u);
}

TEST(PluginFactory, FactoryInformationIsTheMakersWithUnicodeFlag)
{
    FactoryRef ref(&CreateEffect);
    PFactoryInfo info;
    ASSERT_EQ(ref.factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, ProductInfo::kVendor);
    EXPECT_STREQ(info.url, ProductInfo::kUrl);
    EXPECT_STREQ(info.email, ProductInfo::kEmail);
    // 16 is 1 << 4, the SDK's kUnicode flag; comparing for equality also shows that no other flag
    // is set.
    EXPECT_EQ(info.flags, 16);
}

TEST(PluginFactory, TheTwoClassesInOrderInEightBitAndUtf16Form)
{
    FactoryRef ref(&CreateEffect);
    ASSERT_EQ(ref.factory->countClasses(), 2);

    const struct
    {
        const char* category;
        // Sixteen raw bytes, compared with memcmp: an interface id is no text and may hold zero
        // bytes.
        const char* cid;
    } expected[] = {
        {"Audio Module Class", "NorvTarsel3Instr"},
        {"Plugin Compatibility Class", reinterpret_cast<const char*>(IPluginCompatibility_iid)},
    };
    for (int32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        PClassInfo info;
        PClassInfo2 info2;
        PClassInfoW infoW;
        ASSERT_EQ(ref.factory->getClassInfo(i, &info), kResultOk);
        ASSERT_EQ(ref.factory3->getClassInfo2(i, &info2), kResultOk);
        ASSERT_EQ(ref.factory3->getClassInfoUnicode(i, &infoW), kResultOk);

        // The 8-bit form is checked against the table and the other two against it, so all three
        // must agree on the id.
        EXPECT_EQ(std::memcmp(info.cid, expected[i].cid, 16), 0);
        EXPECT_EQ(std::memcmp(info2.cid, info.cid, 16), 0);
        EXPECT_EQ(std::memcmp(infoW.cid, info.cid, 16), 0);
        EXPECT_STREQ(info.category, expected[i].category);
        EXPECT_STREQ(info.name, "Tarsel3");
        // The SDK's kManyInstances: the host may create as many objects as it likes.
        EXPECT_EQ(info.cardinality, 2147483647);

        EXPECT_STREQ(info2.category, expected[i].category);
        EXPECT_STREQ(info2.name, "Tarsel3");
        EXPECT_EQ(info2.classFlags, 0u);
        EXPECT_STREQ(info2.subCategories, "Instrument|Synth");
        // An empty class vendor lets the vendor from getFactoryInfo stand.
        EXPECT_STREQ(info2.vendor, "");
        EXPECT_STREQ(info2.version, "3.13.4.6366");
        EXPECT_STREQ(info2.sdkVersion, "VST 3.7.5");

        // PClassInfoW keeps category and subCategories in 8-bit text, so these compare directly;
        // its name, vendor and versions are UTF-16 and are narrowed first.
        EXPECT_STREQ(infoW.category, info2.category);
        EXPECT_EQ(Utf16ToAscii(infoW.name), info2.name);
        EXPECT_EQ(infoW.classFlags, 0u);
        EXPECT_STREQ(infoW.subCategories, info2.subCategories);
        EXPECT_EQ(Utf16ToAscii(infoW.vendor), "");
        EXPECT_EQ(Utf16ToAscii(infoW.version), info2.version);
        EXPECT_EQ(Utf16ToAscii(infoW.sdkVersion), info2.sdkVersion);
    }
    PClassInfo beyond;
    // Valid indices are 0 and 1. The first one past the end and a negative one, possible because
    // the index is signed, are both refused.
    EXPECT_EQ(ref.factory->getClassInfo(2, &beyond), kInvalidArgument);
    EXPECT_EQ(ref.factory->getClassInfo(-1, &beyond), kInvalidArgument);
}

TEST(PluginFactory, AudioModuleIdIsPrintableText)
{
    // Accepts 0x20 to 0x7E. A failing character is printed as a number, since a control character
    // would not show in the message.
    for (const char c : ProductInfo::kAudioModuleClassId)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
}

TEST(PluginFactory, Utf16TwinDecodesMultiByteText)
{
    PClassInfo2 info;
    std::strcpy(info.name, "T\xC3\xA4rsel \xE2\x82\xAC\xF0\x9D\x84\x9E"); // "Tärsel €𝄞"
    std::strcpy(info.vendor, "bad \xC3"); // cut in the middle of a character
    const PClassInfoW w = CPluginFactory::ToUnicode(info);
    // The two-, three- and four-byte sequences become one, one and two UTF-16 units; the last is a
    // surrogate pair.
    EXPECT_EQ(Utf16(w.name), u"T\u00E4rsel \u20AC\U0001D11E");
    // The lone lead byte gives a single replacement character, and the text before it is kept.
    EXPECT_EQ(Utf16(w.vendor), u"bad \uFFFD");
}

TEST(PluginFactory, CreatesOneObjectThatIsComponentProcessorAndController)
{
    FactoryRef ref(&CreateEffect);
    const char* cid = ProductInfo::kAudioModuleClassId.data();

    Vst::IComponent* component = nullptr;
    ASSERT_EQ(ref.factory->createInstance(cid, Vst::IComponent::iid, reinterpret_cast<void**>(&component)), kResultOk);
    ASSERT_NE(component, nullptr);

    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)), kResultOk);
    ASSERT_EQ(component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)), kResultOk);
    // Every face leads back to the same object.
    EXPECT_EQ(dynamic_cast<SingleComponentEffect*>(component), dynamic_cast<SingleComponentEffect*>(processor));
    EXPECT_EQ(dynamic_cast<SingleComponentEffect*>(component), dynamic_cast<SingleComponentEffect*>(controller));
    // Each successful query added a reference, so both must go before the component's release can
    // return 0.
    processor->release();
    controller->release();
    // The factory dropped its creation reference: the host's is the only one left.
    EXPECT_EQ(component->release(), 0u);

    // A host may also ask for the processor or the controller first, without going through the
    // component.
    for (const char* iid : {Vst::IAudioProcessor_iid, Vst::IEditController_iid})
    {
        FUnknown* object = nullptr;
        ASSERT_EQ(ref.factory->createInstance(cid, iid, reinterpret_cast<void**>(&object)), kResultOk);
        object->release();
    }
}

TEST(PluginFactory, CreatesTheCompatibilityObject)
{
    FactoryRef ref(&CreateEffect);
    // The same sixteen bytes serve as class id and as interface id.
    const auto* cid = reinterpret_cast<const char*>(IPluginCompatibility_iid);
    IPluginCompatibility* compatibility = nullptr;
    ASSERT_EQ(ref.factory->createInstance(cid, cid, reinterpret_cast<void**>(&compatibility)), kResultOk);
    ASSERT_NE(compatibility, nullptr);
    EXPECT_EQ(compatibility->release(), 0u);
}

TEST(PluginFactory, FailedCreationsGiveNoObject)
{
    TestSupport::LogRecorder recorder;
    // Declared after the recorder it points to, so logging ends before the recorder is destroyed.
    TestSupport::ScopedLogging logging({{"internal", CLog::Debug}}, &recorder);
    const char* cid = ProductInfo::kAudioModuleClassId.data();
    {
        FactoryRef ref(&CreateNothing);
        // A non-null start value shows that a failed creation clears the out pointer instead of
        // leaving it alone.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(ref.factory->createInstance(cid, Vst::IComponent::iid, &object), kNoInterface);
        EXPECT_EQ(object, nullptr);
    }
    {
        // The inner scopes release one factory before the next is acquired, so that each creation
        // function gets a factory of its own.
        FactoryRef ref(&CreateThrowing);
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(ref.factory->createInstance(cid, Vst::IComponent::iid, &object), kNoInterface);
        EXPECT_EQ(object, nullptr);
        // Exactly one line across both blocks: the null creation above logged nothing.
        ASSERT_EQ(recorder.lines.size(), 1u);
        // The search text stops at the colon before the source line, so edits to that source do
        // not break it.
        EXPECT_NE(recorder.lines[0].find("Condition failed  => false\nin file : CPluginFactory.cpp:"), std::string::npos);
        EXPECT_NE(recorder.lines[0].find("\nno engine today"), std::string::npos);

        // An unknown class id, and an interface the object does not have.
        const char unknownCid[16] = {'n', 'o', ' ', 's', 'u', 'c', 'h', ' ', 'c', 'l', 'a', 's', 's', '!', '!', '!'};
        EXPECT_EQ(ref.factory->createInstance(unknownCid, Vst::IComponent::iid, &object), kNoInterface);
        EXPECT_EQ(object, nullptr);
    }
    {
        FactoryRef ref(&CreateEffect);
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(ref.factory->createInstance(reinterpret_cast<const char*>(IPluginCompatibility_iid),
                                              Vst::IComponent::iid, &object),
                  kNoInterface);
        EXPECT_EQ(object, nullptr);
    }
}
