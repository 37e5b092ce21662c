#include "stlutils/PathUtils.h"

namespace stlutils {

namespace {

// Position of the dot that starts the last component's extension, or npos.
std::size_t ExtensionDot(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return dot;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash > dot)
        return std::string_view::npos;
    return dot;
}

} // namespace

std::string GetParentFolder(std::string_view path)
{
    const std::size_t last = path.find_last_not_of("/\\");
    if (last == std::string_view::npos)
        return {};
    path = path.substr(0, last + 1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return std::string(path.substr(0, slash));
}

std::string GetFileName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::string RemoveExtension(std::string_view path)
{
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string GetExtension(std::string_view path)
{
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string_view::npos)
        return {};
    return std::string(path.substr(dot));
}

std::string RemoveLibPrefix(std::string_view name)
{
    if (name.starts_with("lib"))
        name.remove_prefix(3);
    return std::string(name);
}

} // namespace stlutils
