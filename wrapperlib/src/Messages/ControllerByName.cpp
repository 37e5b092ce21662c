// The MIDI controller a state or a preset names, matched to an item of the "MIDI Controller" parameter.

#include "Messages/ControllerByName.h"

#include "Params/DiagnosticLog.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/IMessagePresets.h"

#include "CLog.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <regex>

namespace Norvane::WrapperLib {

namespace {

CLog& ControllerByNameLog()
{
    return CSingleton<CLog>::GetInstance();
}

// A saved name is untrusted: it is cut before it reaches the pattern matcher.
constexpr std::size_t kMaxControllerNameBytes = 256;

std::string ControllerNameKey(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The position of the controller's item among the parameter's items; the first without one.
float ControllerItemPosition(const std::vector<std::string>& items, const std::string& name)
{
    if (name.size() > kMaxControllerNameBytes)
        return 0.0f;
    // The model is found by its name without the key count ("Tonedeck 49 MK3" is "TONEDECK MK3").
    static const std::regex keyCount("( [1-9][1-9] )", std::regex::ECMAScript);
    const std::string key = ControllerNameKey(std::regex_replace(name, keyCount, " "));
    for (std::size_t i = 0; i < items.size(); ++i)
        if (ControllerNameKey(items[i]) == key)
            return items.size() > 1 ? static_cast<float>(i) / static_cast<float>(items.size() - 1) : 0.0f;
    return 0.0f;
}

} // namespace

void SelectControllerNamed(IControllerByNameSite& site, const std::string& name)
{
    if (const std::optional<ParamId> id = site.GetMidiControllerParamId())
    {
        // The model is chosen before anything is written: passing through the generic one would
        // close the controller's port and open it again, with its init and close messages.
        const float target = ControllerItemPosition(site.GetParamItems(*id), name);
        const ParamValue current = site.GetParamValue(*id);
        if (!current.IsFloat() || current.GetFloat() != target)
        {
            ParamValue selected(target);
            site.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, selected);
        }
    }

    // The browser shows the connected controller. A state restore calls this, and a browser may
    // start only later (another process holding its database): its absence is logged, not thrown.
    IMessagePresets* presets = site.GetMessagePresets();
    if (presets == nullptr || !presets->ShowConnectedController(name))
        ControllerByNameLog().Log("state", CLog::Info, "No preset browser to tell the connected controller ", name);
}

} // namespace Norvane::WrapperLib
