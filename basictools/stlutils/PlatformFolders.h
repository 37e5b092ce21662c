#pragma once

#include <string>
#include <string_view>

// Every place where this Linux build stands in for the folders and file names of the desktop
// platform the product was designed for. Nothing outside this pair of files spells them out.
namespace stlutils::Platform {

// Shared libraries are ".so" files here.
inline constexpr std::string_view kSharedLibraryExtension = ".so";

// Folder of a bundle's binary, relative to the bundle: <bundle>/Contents/x86_64-linux/<name>.so.
inline constexpr std::string_view kBundleBinaryFolder = "Contents/x86_64-linux";

// Link that names the running executable.
inline constexpr const char* kExecutableLink = "/proc/self/exe";

// Environment variable that moves the system library folder (tests point it at a temporary tree).
inline constexpr const char* kSystemRootVariable = "NORVANE_SYSTEM_ROOT";

// The system library folder, ending with '/': "/usr/local/Library/" unless NORVANE_SYSTEM_ROOT is set.
std::string SystemRootFolder();

// The user's home: $HOME, else the account's home folder; empty when neither is known.
std::string HomeFolder();

// The user's configuration folder of this desktop, which holds what the design keeps in the user's
// application-support folder (preferences, MIDI configurations, the default preset):
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; without a trailing '/', empty
// without a home.
std::string UserConfigHomeFolder();

// The user's data folder of this desktop, which stands in for a system-wide folder the user
// cannot write: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; without a
// trailing '/', empty without a home.
std::string UserDataHomeFolder();

// Where earlier Linux builds kept the user's files, copying the design's layout: $HOME/Library/
// Application Support, without a trailing '/'; empty without a home. Only read, to move what it
// holds into the folders above.
std::string LegacyUserApplicationSupportFolder();

} // namespace stlutils::Platform

namespace stlutils {

// Well-known folders by number: 0 system library folder, 3 desktop, 4 downloads, 5 home,
// 6 file-system root, 7 documents; 1 and 2 are empty. A leading '~' stands for $HOME when it is
// set. Returns false, leaving folder untouched, for any other index.
bool GetSpecialFolder(int index, std::string& folder);

} // namespace stlutils
