#include "Actions/DiscreteSignalConverter.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Graphics/Gradient.h"
#include "LookAndFeel/NColour.h"
#include "XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

#include <array>
#include <limits>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

constexpr std::string_view kErrorPrefix = "[discrete_<signal/param>_converter] ";

struct TypeRow
{
    std::string_view mWord;
    std::string_view mSignal;
};

// Indexed by EType.
constexpr std::array<TypeRow, 9> kTypes{{
    {"string", "StringChanged"},
    {"color", "ColorChanged"},
    {"int", "IntChanged"},
    {"double", "DoubleChanged"},
    {"string_int", "StringIntChanged"},
    {"int_int", "IntIntChanged"},
    {"int_int_int", "IntIntIntChanged"},
    {"double_double", "DoubleDoubleChanged"},
    {"gradient", "GradientChanged"},
}};

// Value attributes are looked up on the child, then on the child's style.
const rapidxml::xml_attribute<>* Required(const rapidxml::xml_node<>& child, const char* name, DUI::SShared& shared)
{
    const auto* attribute = XMLUtils::FindAttributeOrStyle(name, &child, shared.GetStyleOf(&child));
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name);
    return attribute;
}

int ReadInt(const rapidxml::xml_node<>& child, const char* name, DUI::SShared& shared)
{
    return XMLUtils::GetRequiredAttributeValue<int>(name, &child, shared.GetStyleOf(&child),
                                                    shared.GetNumericConstants(), std::numeric_limits<int>::max(), {});
}

double ReadDouble(const rapidxml::xml_node<>& child, const char* name, DUI::SShared& shared)
{
    return XMLUtils::GetRequiredAttributeValue<double>(name, &child, shared.GetStyleOf(&child),
                                                       shared.GetNumericConstants(),
                                                       std::numeric_limits<double>::max(), {});
}

std::string ReadString(const rapidxml::xml_node<>& child, const char* name, DUI::SShared& shared)
{
    Required(child, name, shared);
    return XMLUtils::GetStringAttribute(shared, name, &child, shared.GetStyleOf(&child), {});
}

using ChildReader = void (*)(const rapidxml::xml_node<>&, DUI::SShared&, DiscreteSignalConverter::SChildInfo&);

// The value attributes each type reads, indexed by EType.
constexpr std::array<ChildReader, 9> kChildReaders{{
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        i.mText = ReadString(c, "string", s);
    },
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        i.mSecondText = LookAndFeel::NColour::ParseColourAttribute(Required(c, "color", s), s)
                            .toDisplayString(true)
                            .toStdString();
    },
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        i.mInt1 = ReadInt(c, "int", s);
    },
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        i.mDouble1 = ReadDouble(c, "double", s);
    },
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        i.mText = ReadString(c, "string", s);
        i.mInt1 = ReadInt(c, "int", s);
    },
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        i.mInt1 = ReadInt(c, "int1", s);
        i.mInt2 = ReadInt(c, "int2", s);
    },
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        i.mInt1 = ReadInt(c, "int1", s);
        i.mInt2 = ReadInt(c, "int2", s);
        i.mInt3 = ReadInt(c, "int3", s);
    },
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        i.mDouble1 = ReadDouble(c, "double1", s);
        i.mDouble2 = ReadDouble(c, "double2", s);
    },
    [](const rapidxml::xml_node<>& c, DUI::SShared& s, DiscreteSignalConverter::SChildInfo& i) {
        const std::string text = ReadString(c, "gradient", s);
        i.mSecondText = Graphics::Gradient::StopsToString(Graphics::Gradient::ParseStops(text, &s));
    },
}};

void WalkChildElements(const rapidxml::xml_node<>& node, const std::function<void(const rapidxml::xml_node<>&)>& visit)
{
    for (auto* child = node.first_node("child"); child != nullptr; child = child->next_sibling("child"))
        visit(*child);
}

template <class F>
bool CreateSignal(DiscreteSignalConverter& self, std::unique_ptr<boost::signals2::signal<F>>& member,
                  const std::string& name)
{
    member = std::make_unique<boost::signals2::signal<F>>();
    self.RegisterSignal(name, DUI::SignatureOf<F>, member.get());
    return true;
}

template <class F, class... Args>
void EmitIf(const std::unique_ptr<boost::signals2::signal<F>>& signal, Args&&... args)
{
    if (signal != nullptr)
        (*signal)(std::forward<Args>(args)...);
}

} // namespace

DiscreteSignalConverter::DiscreteSignalConverter(const std::string& name, EType type, std::vector<SChildInfo> children)
    : ISmartComponentListener(name), mType(type), mChildren(std::move(children))
{
    RegisterSlot("Convert", DUI::SignatureOf<void(int)>, std::function<void(int)>([this](int i) { Convert(i); }));
    RegisterSlot("ConvertVoid", DUI::SignatureOf<void()>, std::function<void()>([this] { ConvertAll(); }));
    using TextChange = std::function<void(const std::string&, int)>;
    if (type == EType::String)
        RegisterSlot("ChangeChildValue", DUI::SignatureOf<void(const std::string&, int)>,
                     TextChange([this](const std::string& v, int i) { ChangeChild(i, [&v](SChildInfo& c) { c.mText = v; }); }));
    else if (type == EType::Color)
        RegisterSlot("ChangeChildValue", DUI::SignatureOf<void(const std::string&, int)>,
                     TextChange([this](const std::string& v, int i) {
                         ChangeChild(i, [&v](SChildInfo& c) { c.mSecondText = v; });
                     }));
    else if (type == EType::Int)
        RegisterSlot("ChangeChildValue", DUI::SignatureOf<void(int, int)>,
                     std::function<void(int, int)>([this](int v, int i) { ChangeChild(i, [v](SChildInfo& c) { c.mInt1 = v; }); }));
    RegisterSlot("SetDisabled", DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int value) { mEnabled = value <= 0; }));
}

DiscreteSignalConverter::~DiscreteSignalConverter()
{
    // The slots call into the children and the signals declared here; nobody may reach them once
    // this part is gone.
    DisconnectIncoming();
}

std::unique_ptr<DiscreteSignalConverter> DiscreteSignalConverter::Create(const rapidxml::xml_node<>& node,
                                                                         const std::string& name,
                                                                         DUI::SShared& shared,
                                                                         const ChildWalker& walker)
{
    EType type = EType::String;
    std::vector<SChildInfo> children;
    GetTypeAndChildrenInfo(node, name, shared, type, children, walker);
    return std::make_unique<DiscreteSignalConverter>(name, type, std::move(children));
}

bool DiscreteSignalConverter::RegisterSignalImpl(const std::string& name)
{
    if (name == "DoubleChanged")
        return CreateSignal(*this, mDoubleChanged, name);
    if (name == "DoubleDoubleChanged")
        return CreateSignal(*this, mDoubleDoubleChanged, name);
    if (name == "IntIntChanged")
        return CreateSignal(*this, mIntIntChanged, name);
    if (name == "IntIntIntChanged")
        return CreateSignal(*this, mIntIntIntChanged, name);
    if (name == "StringIntChanged")
        return CreateSignal(*this, mStringIntChanged, name);
    if (name == "StringChanged")
        return CreateSignal(*this, mStringChanged, name);
    if (name == "ColorChanged")
        return CreateSignal(*this, mColorChanged, name);
    if (name == "GradientChanged")
        return CreateSignal(*this, mGradientChanged, name);
    if (name == "IntChanged")
        return CreateSignal(*this, mIntChanged, name);
    return false;
}

bool DiscreteSignalConverter::ConnectSource(DUI::Signals& source, const std::string& signalName)
{
    const char* slot = source.GetSignalSignature(signalName) == DUI::e_void_void ? "ConvertVoid" : "Convert";
    return DUI::SignalConnector(source, *this).Connect(signalName, slot);
}

bool DiscreteSignalConverter::ConnectDestination(DUI::Slots& destination, const std::string& slotName)
{
    return DUI::SignalConnector(*this, destination).Connect(GetSignalName(mType), slotName);
}

void DiscreteSignalConverter::Convert(int index)
{
    if (mChildren.empty() && mType == EType::String)
        EmitIf(mStringChanged, std::to_string(index));
    if (index < 0 || static_cast<std::size_t>(index) >= mChildren.size())
        return;
    const SChildInfo& child = mChildren[static_cast<std::size_t>(index)];
    if (child.mIgnore || !mEnabled)
        return;
    Emit(child);
}

void DiscreteSignalConverter::ConvertAll()
{
    // The size is read at each step: a receiver may change the children.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        Convert(static_cast<int>(i));
}

// Senders give indexes inside the list; any other index changes nothing rather than writing
// outside it.
void DiscreteSignalConverter::ChangeChild(int index, const std::function<void(SChildInfo&)>& change)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mChildren.size())
        change(mChildren[static_cast<std::size_t>(index)]);
}

void DiscreteSignalConverter::Emit(const SChildInfo& c)
{
    switch (mType)
    {
    case EType::String: return EmitIf(mStringChanged, c.mText);
    case EType::Color: return EmitIf(mColorChanged, c.mSecondText);
    case EType::Int: return EmitIf(mIntChanged, c.mInt1);
    case EType::Double: return EmitIf(mDoubleChanged, c.mDouble1);
    case EType::StringInt: return EmitIf(mStringIntChanged, c.mText, c.mInt1);
    case EType::IntInt: return EmitIf(mIntIntChanged, c.mInt1, c.mInt2);
    case EType::IntIntInt: return EmitIf(mIntIntIntChanged, c.mInt1, c.mInt2, c.mInt3);
    case EType::DoubleDouble: return EmitIf(mDoubleDoubleChanged, c.mDouble1, c.mDouble2);
    case EType::Gradient: return EmitIf(mGradientChanged, c.mSecondText);
    }
}

std::string DiscreteSignalConverter::GetSignalName(EType type)
{
    const auto index = static_cast<std::size_t>(type);
    if (index >= kTypes.size())
        throw CException(std::string(kErrorPrefix) + "Unknown type ", "GetSignalName", 146);
    return std::string(kTypes[index].mSignal);
}

void DiscreteSignalConverter::GetTypeAndChildrenInfo(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DUI::SShared& shared, EType& type,
                                                     std::vector<SChildInfo>& children, const ChildWalker& walker)
{
    children.clear();
    const auto* typeAttribute = FindXmlAttribute(&node, "type");
    XMLUtils::CheckRequiredAttribute(typeAttribute, __FILE__, __LINE__, "type");
    const std::string_view word(typeAttribute->value(), typeAttribute->value_size());
    std::size_t found = 0;
    while (found < kTypes.size() && kTypes[found].mWord != word)
        ++found;
    if (found == kTypes.size())
        throw CException(std::string(kErrorPrefix) + "Unknown type " + std::string(word), "GetTypeAndChildrenInfo", 295);
    type = static_cast<EType>(found);

    const auto readChild = [&](const rapidxml::xml_node<>& child) {
        SChildInfo info;
        const auto* ignore = FindXmlAttribute(&child, "ignore");
        if (ignore != nullptr
            && ParseXmlBoolWithConstants({ignore->value(), ignore->value_size()}, "ignore", "child",
                                         shared.GetNumericConstants()))
        {
            for (const char* valueName : {"string", "int", "color"})
                if (FindXmlAttribute(&child, valueName) != nullptr)
                    throw CException(std::string(kErrorPrefix) + "ignored child can't have a value." + name,
                                     "operator()", 308);
            info.mIgnore = true;
        }
        else
            kChildReaders[found](child, shared, info);
        children.push_back(std::move(info));
    };
    if (walker)
        walker(node, readChild);
    else
        WalkChildElements(node, readChild);
}

} // namespace Norvane::JuceNorvaneLib::Actions
