/*
 * Holds the reserved device names in one shared set, built on first use and returned by reference.
 */
#include "ReservedFileNames.h"

const std::unordered_set<std::string>& ReservedFileNames()
{
    static const std::unordered_set<std::string> names = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return names;
}
