#pragma once

// All text, path, number and thread-name helpers at once.
#include "stlutils/NumberUtils.h"
#include "stlutils/PathUtils.h"
#include "stlutils/PlatformFolders.h"
#include "stlutils/StringUtils.h"
#include "stlutils/ThreadName.h"
#include "stlutils/Version.h"
