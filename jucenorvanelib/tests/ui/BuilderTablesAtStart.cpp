// The tests build with the widget library's tables, installed as the program starts (the plug-in
// installs them when it makes its builder).
#include "Assembly/WidgetLibraryTables.h"

namespace {

const bool kWidgetLibraryTablesInstalled = [] {
    Norvane::JuceNorvaneLib::Assembly::InstallWidgetLibraryTables();
    return true;
}();

} // namespace
