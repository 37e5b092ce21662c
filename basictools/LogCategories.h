#pragma once

#include <span>
#include <string>
#include <string_view>

class CLog;

// The categories the program's own code logs on; a log configuration file may name more.
bool IsProgramLogCategory(std::string_view category);
// Those categories, in byte order.
std::span<const std::string_view> ProgramLogCategories();

// CLog::SetCategoryLevel for a category the program logs on or one that already has a level (from
// the configuration file); false, and nothing kept, for any other name. For names from outside the
// process: the logger keeps every category it is given for the rest of the process.
bool SetKnownCategoryLevel(CLog& log, const std::string& category, int level);
