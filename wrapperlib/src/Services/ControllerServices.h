#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

class ContentLoader;
class IControllerServicesSite;
class ParameterDescriptors;

// The plug-in's small services for views and tools that are not parameter edits: the
// parameter-names file, the host's facts of one parameter, the descriptors of what plays now and
// the browser's filter refresh. It reaches the instrument only through the site it is handed.
//
// Threads: the message thread; the product queries and the loader factory on any thread (constant data).
class ControllerServices
{
public:
    // The site outlives this object.
    explicit ControllerServices(IControllerServicesSite& site);

    // Whether this product is an effect, which passes its input through.
    bool IsProductKindPassThrough() const;
    // A content loader built from exactly these arguments, owned by the caller.
    std::unique_ptr<ContentLoader> CreateContentLoader(InstrumentId instrument, bool mainInstrument,
                                                       std::vector<std::string> constructionList) const;
    // The descriptors of this product's own instrument; throws std::out_of_range when the instrument
    // has no descriptors.
    const ParameterDescriptors& GetPluginParameterDescriptors() const;

    // The descriptors of slot 0's instrument now; throws std::out_of_range when it has none.
    const ParameterDescriptors& GetCurrentParameterDescriptors() const;
    // Asks the preset browser to refresh every filter list; throws std::runtime_error before the
    // preset manager has its browser controller.
    void RefreshBrowserFilters();
    // An empty path writes to the desktop, named after the slot's instrument. False for a slot out
    // of range, an instrument without descriptors or a file that cannot be written.
    bool WriteParamNames(const std::string& path, std::uint32_t slot);
    // False, leaving the outputs alone, when the host sees no parameter of that id.
    bool GetHostParamInfo(ParamId id, bool& isList, std::uint32_t& listSize, std::string& name) const;
    // Sets slot 0's mono states as the engine sets them, the whole-mono one only when both sides are
    // mono. True when the slot has a state of either side, else whether it has the whole-mono one.
    bool SetMonoInputOutput(bool monoInput, bool monoOutput);

private:
    IControllerServicesSite& mSite;
};

} // namespace Norvane::WrapperLib
