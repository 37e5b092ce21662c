#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace Norvane::Tools {

// One option of a tool's command line: whether a value follows it, and what taking it does. The
// handler answers why it refuses the value, empty when it took it.
template <class Options>
struct OptionHandler
{
    bool mTakesValue = true;
    std::function<std::string(Options&, const std::string&)> mApply;
};

template <class Options>
using OptionTable = std::map<std::string, OptionHandler<Options>, std::less<>>;

// Applies every argument through the table; the first refusal (an unknown option, a missing or
// refused value), empty when all were taken.
template <class Options>
std::string ReadOptions(const OptionTable<Options>& table, int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const auto found = table.find(std::string(argv[i]));
        if (found == table.end())
            return std::string("unknown option ") + argv[i];
        const OptionHandler<Options>& handler = found->second;
        if (handler.mTakesValue && i + 1 >= argc)
            return found->first + " needs a value";
        const std::string value = handler.mTakesValue ? argv[++i] : "";
        if (std::string refusal = handler.mApply(options, value); !refusal.empty())
            return refusal;
    }
    return {};
}

// The longest render a player makes: a console session of ten minutes.
inline constexpr double kMaxSeconds = 600.0;
inline constexpr std::int32_t kMaxBlock = 4096;

// The readers of the players' values; each refusal names what the option takes.
std::string ReadSeconds(const std::string& text, double& seconds);
std::string ReadBlock(const std::string& text, std::int32_t& block);
// "NAME=VALUE", VALUE the host's value of the parameter, 0 to 1.
std::string ReadHostSetting(const std::string& text, std::pair<std::string, float>& setting);

} // namespace Norvane::Tools
