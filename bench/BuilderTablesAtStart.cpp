// The benchmarks build with the widget library's tables, installed as the program starts.
#include "Assembly/WidgetLibraryTables.h"

namespace {

const bool kWidgetLibraryTablesInstalled = [] {
    Norvane::JuceNorvaneLib::Assembly::InstallWidgetLibraryTables();
    return true;
}();

} // namespace
