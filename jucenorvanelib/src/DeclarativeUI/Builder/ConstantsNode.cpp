/*
 * Fills the shared build context with constants and with the skin and size settings, one child
 * element at a time. ReadConstantsNode sets the macros first when asked, then has
 * ProcessChildNodes expand loops, conditions and templates and hand the resulting children to
 * ConstantReader::Read, which picks the action by tag. What a child defines goes into the context
 * at once, so order matters: macros come before children, and a child can build on what was read
 * before it. Included files and anything about parameters go through the host, which must outlive
 * the call, as must the context.
 */
#include "DeclarativeUI/Builder/ConstantsNode.h"

#include "DeclarativeUI/Builder/BuilderConstants.h"
#include "DeclarativeUI/Builder/ConstantStores.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/IConstantsNodeHost.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/XmlElements.h"
#include "LookAndFeel/NColour.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using XmlElements::AttributeOf;
using XmlElements::FirstChild;
using XmlElements::NextSibling;
using XmlElements::TagOf;
using XmlElements::ValueOf;
using Element = rapidxml::xml_node<>;

namespace {

std::string_view Required(const Element& element, std::string_view name)
{
    // The pointer is null when the element lacks the attribute, so the check has to stay ahead of
    // the dereference in the return.
    const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, name);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name);
    return ValueOf(*attribute);
}

void DefineMacros(SShared& context, IConstantsNodeHost& host)
{
    // Assignment, not insertion: a variable left from an earlier read goes back to 0.
    for (const std::string_view name : BuilderConstants::kInitialVariables)
        context.mVariables[std::string(name)] = 0.0;
    host.DefinePresetMacros();
    // Unlike the assignments above, emplace keeps a value that is already there, so an existing
    // "__HOSTED__" is not overwritten.
    context.mVariables.emplace("__HOSTED__", host.IsHosted() ? 1.0 : 0.0);
    XMLUtils::AddStringConstant(context, "PRODUCT_NAME", host.GetProductName(), true);
}

class ConstantReader
{
public:
    ConstantReader(SShared& context, IConstantsNodeHost& host) : mContext(context), mHost(host) {}

    // False for an unknown kind of constant.
    bool Read(const Element& element)
    {
        const std::string_view tag = TagOf(element);
        // Handled before the name is read, because an include carries a "filename" and needs no
        // "name".
        if (tag == "xmlfile")
        {
            const std::string fileName = mContext.BasicShared::ResolveConstants(Required(element, "filename"));
            // The scope must be alive while the host reads the file, since that is how a nested
            // include of the same file is noticed. It takes the canonical name, while the host is
            // given the name as resolved.
            const SShared::IncludeScope scope(mContext, mHost.CanonicalName(fileName));
            mHost.IncludeConstantsFile(fileName);
            return true;
        }

        const std::string name(Required(element, "name"));
        // The empty test comes first because front() needs at least one character. The cast keeps
        // isdigit defined for characters with a negative char value. "x2" passes, while "2x" and
        // "-x" throw, whatever the tag is.
        if (name.empty() || name.front() == '-' || std::isdigit(static_cast<unsigned char>(name.front())))
            NORVANE_THROW("Constants can't begin with a '-' or a number: " + name);
        const rapidxml::xml_attribute<>* ignore = AttributeOf(&element, "ignore-if-exists");
        // The skin macro never replaces an existing value. For other names only the exact text "1"
        // turns this on, so "true" leaves it off.
        const bool ignoreIfExists = name == BuilderConstants::kSkinMacro || (ignore && ValueOf(*ignore) == "1");

        // The value is worked out before the call, so a faulty expression fails even when the
        // constant exists already and would be ignored.
        if (tag == "double")
            XMLUtils::AddDoubleConstant(mContext, name, ignoreIfExists, ReadDouble(element, name));
        else if (tag == "color")
            XMLUtils::AddColourConstant(
                mContext, name, LookAndFeel::NColour::ParseColour(mContext, std::string(Required(element, "value"))),
                ignoreIfExists);
        else if (tag == "string")
            ReadString(element, name, ignoreIfExists);
        else
        {
            // An unknown tag is reported through the result instead of an exception, which lets
            // the caller go on with the remaining children.
            NORVANE_LOG("gui", CLog::Error, "[XML] Constants Node not existing ", tag, " title = ", name);
            return false;
        }
        return true;
    }

private:
    // The "val" of the child the parameter's current value selects.
    std::string_view ChosenValue(const Element& element, const std::string& name)
    {
        std::string parameterName;
        const std::uint32_t paramId = mHost.ReadParameterId(element, parameterName);
        // Checked before use, because a context can come without a generator; the constant then
        // fails with a message that names the parameter.
        if (!mContext.mControllerGenerator)
            NORVANE_THROW("Constant " + name + " can't follow parameter " + parameterName + " here");
        const std::unique_ptr<IParameterController> controller =
            mContext.mControllerGenerator->CreateParameterController(paramId, nullptr, nullptr);
        // A builder may have no controller for the parameter (the fuzzer's and the tools' builders).
        if (!controller)
            NORVANE_THROW("Constant " + name + " can't follow parameter " + parameterName + " here");
        const int index = controller->GetDiscreteIndex();
        std::string_view chosen;
        int children = 0;
        // Goes on after the match, since the total is needed for the check below and each child
        // must have its "val". Children are taken as they stand: a control node in here would be
        // counted as a value, not expanded.
        for (const Element* child = FirstChild(&element); child; child = NextSibling(child), ++children)
        {
            const std::string_view value = Required(*child, "val");
            if (children == index)
                chosen = value;
        }
        const std::size_t names = controller->GetValueNames().size();
        // The children must match the parameter's values one to one. With 3 children and 4 value
        // names this throws, even if the current index is 1 and a value was found. When the counts
        // agree but the index lies outside them, the result is an empty text.
        if (static_cast<std::size_t>(children) != names)
            NORVANE_THROW("Number of values node of constant " + name +
                          " doesn't match with nb of discrete values of param " + parameterName + " : " +
                          std::to_string(children) + " vs " + std::to_string(names) + " ");
        return chosen;
    }

    double ReadDouble(const Element& element, const std::string& name)
    {
        const std::string_view text = AttributeOf(&element, "param") ? ChosenValue(element, name)
                                                                      : Required(element, "value");
        // A value chosen by a parameter is an expression too, so a "val" of "2*3" gives 6. Only
        // names in mVariables can be used in it.
        return ArithmeticExpression(text).Evaluate(mContext.mVariables);
    }

    void CheckReservedName(const std::string& name) const
    {
        const std::string_view reserved = BuilderConstants::kBlockIndexMacro;
        if (mContext.mUseConstantReferences)
        {
            // With constant references only the identical name clashes. In the other mode an
            // overlap either way is refused: were the reserved name "ABC", both "AB" and "XABC"
            // would throw.
            if (name == reserved)
                NORVANE_THROW("Constant " + name + " is reserved by ParamBlockSelector.");
        }
        else if (name.find(reserved) != std::string::npos || reserved.find(name) != std::string_view::npos)
            NORVANE_THROW("Constant " + name + " conflicts with macro " + std::string(reserved) +
                          " reserved by ParamBlockSelector.");
    }

    void ReadString(const Element& element, const std::string& name, bool ignoreIfExists)
    {
        CheckReservedName(name);
        // The two special names leave here before any ordinary constant is stored: the skin has
        // its own checks, and the size takes its text from a parameter instead of "value".
        if (name == BuilderConstants::kSkinMacro)
            return ReadSkinDefault(element);
        if (name == BuilderConstants::kSizeMacro)
            return BindSize(element);
        const std::string value =
            AttributeOf(&element, "param") ? mContext.BasicShared::ResolveConstants(ChosenValue(element, name))
                                           : mContext.ResolveConstants(Required(element, "value"));
        XMLUtils::AddStringConstant(mContext, name, value, ignoreIfExists);
    }

    void ReadSkinDefault(const Element& element)
    {
        if (mContext.mSkins.empty())
        {
            NORVANE_LOG("gui", CLog::Notice,
                        "[UIBuilder] Found __SKIN__ macro definition but no skins are available. Let's ignore it.");
            return;
        }
        // A skin chosen earlier wins over the default in the description.
        if (!mContext.mCurrentSkin.empty())
            return;
        const std::string value = mContext.BasicShared::ResolveConstants(Required(element, "value"));
        mContext.mCurrentSkin = value;
        XMLUtils::AddStringConstant(mContext, BuilderConstants::kSkinMacro, value, true);
        if (std::none_of(mContext.mSkins.begin(), mContext.mSkins.end(),
                         [&](const SShared::Skin& skin) { return skin.mName == value; }))
            NORVANE_THROW("[UIBuilder] Default value for __SKIN__ macro is not a valid skin (" + value + ")");
        // Comes after the validity check, so an unknown skin name is never stored, and a skin the
        // user already has stored is kept.
        if (mContext.mHost == SShared::Host::Editor && !mHost.HasStoredSkin())
            mHost.StoreSkin(value);
    }

    void BindSize(const Element& element)
    {
        // The first binding with a non-empty text wins, and later size nodes are skipped without
        // reading their parameter.
        if (!mContext.mSizeMacroValue.empty())
            return;
        std::string parameterName;
        const std::uint32_t paramId = mHost.ReadParameterId(element, parameterName);
        mContext.mSizeParamId = paramId;
        mContext.mSizeMacroValue = mHost.GetSizeController(paramId).GetValueText();
    }

    SShared& mContext;
    IConstantsNodeHost& mHost;
};

} // namespace

bool ReadConstantsNode(const Element* element, bool defineMacros, SShared& context, IConstantsNodeHost& host)
{
    const auto start = std::chrono::steady_clock::now();
    if (defineMacros)
        DefineMacros(context, host);

    bool result = true;
    if (element)
    {
        ConstantReader reader(context, host);
        // The empty filter lets every tag through to Read. The &= always evaluates its right side,
        // so children after an unknown one are still read while the result stays false.
        ProcessChildNodes(*element, context, {}, [&](const Element& child) { result &= reader.Read(child); });
    }
    host.AddConstantsTime(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    return result;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
