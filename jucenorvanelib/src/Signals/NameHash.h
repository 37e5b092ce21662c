#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Hash of names that also takes views, so that the name tables are searched without a string copy.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
