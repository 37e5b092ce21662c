#pragma once

namespace Norvane::WrapperLib {

// The preset browser's smart filters counted again from its database, asked for by a tool outside
// the presets; the plug-in's preset manager answers it, so that such a caller reaches nothing else
// of the manager.
//
// Threads: the message thread.
class IBrowserFilterRefresh
{
public:
    // Throws while the manager has no browser yet.
    virtual void RefreshSmartFilters() = 0;

protected:
    ~IBrowserFilterRefresh() = default;
};

} // namespace Norvane::WrapperLib
