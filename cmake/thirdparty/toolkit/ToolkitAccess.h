#pragma once

// Reaches a private member of the toolkit by naming it in an explicit instantiation, where the
// language does not check access: PrivateMember<Tag, &Class::member> defines Reach(Tag), which
// answers the member's pointer. Only the toolkit units (cmake/thirdparty/toolkit/) use it.

// The tags and the instantiations live in this namespace too, where the friend is defined.
namespace Norvane::Toolkit::Detail {

template <typename Tag, auto Member>
struct PrivateMember
{
    friend constexpr auto Reach(Tag) { return Member; }
};

} // namespace Norvane::Toolkit::Detail
