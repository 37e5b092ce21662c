#pragma once

#include "Description/AttributeValue.h"
#include "Description/AttributesHolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// One class's table of named attributes: for each name its type, declared default, getter, setter,
// optional text parser and flags. A class builds its map once, from a copy of its base class's map,
// then adds its own entries (a redefinition replaces the whole entry). Immutable afterwards, so any
// thread may read it; the getters and setters themselves run on the message thread.
//
// Lookups take a std::string_view and allocate nothing.
class AttributesMap
{
public:
    enum Flags : std::uint32_t
    {
        ReadOnly = 1,
        NoCopy = 2,
        Image = 4,
    };

    using Getter = std::function<AttributeValue(const AttributesHolder&)>;
    using Setter = std::function<void(AttributesHolder&, const AttributeValue&)>;
    using Parser = std::function<AttributeValue(const std::string&, const std::string&)>;

    struct Attribute
    {
        AttributeType type = AttributeType::Bool;
        AttributeValue defaultValue;
        Getter getter;
        Setter setter;
        Parser parser;
        std::uint32_t flags = 0;
    };

    explicit AttributesMap(std::string name) : mName(std::move(name)) {}
    AttributesMap(std::string name, const AttributesMap& base) : mName(std::move(name)), mEntries(base.mEntries) {}

    const std::string& GetName() const { return mName; }

    // The entry, or std::out_of_range "attribute <name> not found.".
    const Attribute& GetAttributeAccessor(std::string_view name) const;
    // The entry, or null.
    const Attribute* Find(std::string_view name) const;

    // Visits every entry in no defined order.
    template <class Visitor>
    void ForEach(Visitor&& visit) const
    {
        for (const auto& [name, attribute] : mEntries)
            visit(std::string_view(name), attribute);
    }

    // An entry of class C. getter: a const member function of C or a callable taking const C&.
    // setter: a member function of C taking one argument or a callable taking (C&, value). The type
    // is the default value's.
    template <class C, class G, class S>
    AttributesMap& Def(std::string_view name, G getter, S setter, AttributeValue defaultValue, std::uint32_t flags = 0)
    {
        Attribute& entry = Define(name);
        entry.type = defaultValue.GetType();
        entry.defaultValue = std::move(defaultValue);
        entry.getter = WrapGetter<C>(std::move(getter));
        entry.setter = WrapSetter<C>(std::move(setter));
        entry.flags = flags;
        return *this;
    }

    // An entry reading and writing a data member. A write of an unchanged value does nothing; a
    // changed one is stored and, when C has AttributeChanged(), announced through it (the widgets
    // repaint there).
    template <class C, class T>
    AttributesMap& DefReadWrite(std::string_view name, T C::*member, AttributeValue defaultValue)
    {
        return Def<C>(
            name, [member](const C& object) -> decltype(auto) { return (object.*member); },
            [member](C& object, const AttributeValue& value) {
                T converted = ConvertTo<T>(value);
                if (SameValue(object.*member, converted))
                    return;
                object.*member = std::move(converted);
                if constexpr (requires { object.AttributeChanged(); })
                    object.AttributeChanged();
            },
            std::move(defaultValue));
    }

    // For every entry E of memberMap, an entry prefix + E's name with E's type, default, parser and
    // flags that forwards to the member object's own map (asked at each call, so a member of a
    // derived type answers with its own entries).
    template <class C, class M>
    AttributesMap& DefSubMap(std::string_view prefix, M C::*member, const AttributesMap& memberMap)
    {
        static_assert(std::is_base_of_v<AttributesHolder, M>);
        // Named copies, not structured bindings: clang 14 (the fuzzing build's compiler) cannot capture those.
        for (const auto& item : memberMap.mEntries)
        {
            const std::string memberName(item.first);
            const Attribute& memberEntry = item.second;
            Attribute& entry = Define(std::string(prefix) + memberName);
            entry.type = memberEntry.type;
            entry.defaultValue = memberEntry.defaultValue;
            entry.parser = memberEntry.parser;
            entry.flags = memberEntry.flags;
            entry.getter = [member, memberName](const AttributesHolder& holder) {
                const M& part = Recover<C>(holder).*member;
                return part.GetAttributesMap().GetAttributeAccessor(memberName).getter(part);
            };
            entry.setter = [member, memberName](AttributesHolder& holder, const AttributeValue& value) {
                M& part = Recover<C>(holder).*member;
                part.GetAttributesMap().GetAttributeAccessor(memberName).setter(part, value);
            };
        }
        return *this;
    }

    // Gives an existing entry its text parser.
    AttributesMap& WithParser(std::string_view name, Parser parser);

    // A read-only constant: the setter accepts anything and changes nothing; never copied.
    AttributesMap& DefConstant(std::string_view name, AttributeValue value);

    // A uniform getter from a const member function of C or a callable taking const C&. The result
    // becomes an AttributeValue; a const std::string& result becomes a reference, not a copy.
    template <class C, class G>
    static Getter WrapGetter(G getter)
    {
        return [getter = std::move(getter)](const AttributesHolder& holder) -> AttributeValue {
            const C& object = Recover<C>(holder);
            return ToValue(std::invoke(getter, object));
        };
    }

    // A uniform setter from a member function of C taking one argument, or a callable taking
    // (C&, value). The value is converted to the parameter's type before the object is touched.
    template <class C, class S>
    static Setter WrapSetter(S setter)
    {
        return [setter = std::move(setter)](AttributesHolder& holder, const AttributeValue& value) {
            C& object = Recover<C>(holder);
            if constexpr (std::is_member_function_pointer_v<S>)
                CallMemberSetter(object, setter, value);
            else
                std::invoke(setter, object, value);
        };
    }

    // A uniform parser from a function of (text, second text) or of the text alone.
    template <class P>
    static Parser WrapParser(P parser)
    {
        return [parser = std::move(parser)](const std::string& text, const std::string& second) -> AttributeValue {
            if constexpr (std::is_invocable_v<const P&, const std::string&, const std::string&>)
                return AttributeValue(std::invoke(parser, text, second));
            else
                return AttributeValue(std::invoke(parser, text));
        };
    }

    // The conversion a setter applies for a parameter of type T.
    template <class T>
    static T ConvertTo(const AttributeValue& value)
    {
        using Plain = std::remove_cvref_t<T>;
        if constexpr (std::is_enum_v<Plain>)
            return static_cast<Plain>(static_cast<int>(value));
        else if constexpr (std::is_same_v<Plain, std::string>)
            return static_cast<const std::string&>(value);
        else
            return static_cast<Plain>(value);
    }

private:
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };

    Attribute& Define(std::string_view name);

    // The concrete object behind the holder: a static cast for classes built on AttributesHolder,
    // a cross cast otherwise (juce::Component members), which throws std::bad_cast when the holder
    // is not one.
    template <class C, class H>
    static auto& Recover(H& holder)
    {
        using Target = std::conditional_t<std::is_const_v<H>, const C, C>;
        if constexpr (std::is_base_of_v<AttributesHolder, C>)
            return static_cast<Target&>(holder);
        else
            return dynamic_cast<Target&>(holder);
    }

    template <class R>
    static AttributeValue ToValue(R&& result)
    {
        if constexpr (std::is_same_v<R, const std::string&> || std::is_same_v<R, std::string&>)
            return AttributeValue::Reference(result);
        else
            return AttributeValue(std::forward<R>(result));
    }

    template <class C, class Object, class R, class P>
    static void CallMemberSetter(Object& object, R (C::*setter)(P), const AttributeValue& value)
    {
        (object.*setter)(ConvertTo<P>(value));
    }

    template <class T>
    static bool SameValue(const T& current, const T& next)
    {
        if constexpr (std::is_floating_point_v<T>)
            return !(current < next) && !(next < current);
        else
            return current == next;
    }

    std::string mName;
    std::unordered_map<std::string, Attribute, NameHash, std::equal_to<>> mEntries;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
