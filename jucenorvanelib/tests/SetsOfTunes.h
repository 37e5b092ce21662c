#pragma once

#include "UserPresets/LivePlaylist.h"

namespace TestSupport {

// A playlist model of other words: sets of tunes, in archives of their own.
class SetsOfTunes final : public Norvane::JuceNorvaneLib::LivePlaylist
{
public:
    using LivePlaylist::LivePlaylist;
    std::string GetPlaylistWord(bool plural) const override { return plural ? "Sets" : "Set"; }
    std::string GetSongWord(bool plural) const override { return plural ? "Tunes" : "Tune"; }
    std::string GetPlaylistFileExtension() const override { return ".tset"; }
};

} // namespace TestSupport
