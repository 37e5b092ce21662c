#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3ListView.h"

#include <boost/signals2/connection.hpp>

#include <functional>
#include <string_view>

namespace Norvane::WrapperLib {

// The preset menu: titled with the current preset's name in capitals, its rows lead the browser to
// editing the preset, adding, replacing or removing part 2 and the keyboard settings. The rows
// follow whether the preset has two parts; each rebuild selects the first row.
// Message thread only.
class TD3MoreMenu final : public TD3ListView<std::function<bool()>>
{
public:
    TD3MoreMenu(std::string_view name, const OutputHWManager& manager, bool isMulti);
    ~TD3MoreMenu() override;

    void UpdateScreenContent(bool display) override;
    bool OnItemClicked(std::size_t index) override;

    void ResetListState(bool isMulti);
    void UpdateTitle();
    bool IsMulti() const { return mIsMulti; }

private:
    bool mIsMulti = false;
    boost::signals2::scoped_connection mContentChanged;
    boost::signals2::scoped_connection mShownConnection;
};

} // namespace Norvane::WrapperLib
