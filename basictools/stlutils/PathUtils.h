#pragma once

#include <string>
#include <string_view>

// Path helpers. Paths use '/' as the separator and are handled as plain bytes.
namespace stlutils {

// The path without its last component, after every trailing '/' and '\' is dropped;
// empty when no '/' remains ("/abc" gives "", "a/b/c/" gives "a/b").
std::string GetParentFolder(std::string_view path);

// The text after the last '/' (the whole path when there is none).
std::string GetFileName(std::string_view path);

// The path without the extension of its last component ("a/.conf" gives "a/").
std::string RemoveExtension(std::string_view path);

// The extension of the last component, dot included, or an empty text.
std::string GetExtension(std::string_view path);

// The name without a leading "lib".
std::string RemoveLibPrefix(std::string_view name);

} // namespace stlutils
