#pragma once

// The browsers' restructuring files: plain text in the resources folder, one rule per line,
// fields separated by ";" (runs of ";" are one separator, nothing is trimmed).

#include "PresetBrowser/Views/MultiColumn/MCBTreeNode.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

// Every line without its line feed, in order; false (and a warning) when the file cannot be opened.
bool ForEachFileLine(const std::string& path, const std::function<void(const std::string&)>& line);
std::vector<std::string> SplitFields(std::string_view line);

// "item;node path;destination" lines grouped by node path; lines whose destination removes the
// entry are left out while legacy content is on. Ill-formed lines are logged and skipped.
std::vector<ReorderGroup> ReadReorderFile(const std::string& path, bool legacyActivated);
// "node path;group;prefix" lines grouped by node path.
std::vector<RegroupGroup> ReadRegroupFile(const std::string& path);
// The kept top-level names, one per line, unsplit.
std::vector<std::string> ReadUnlistedContentFile(const std::string& path);

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
