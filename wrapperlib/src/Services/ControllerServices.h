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
class ResourceFiles;

// The plug-in's small services for views and tools that are not parameter edits: the
// parameter-names file, the host's facts of one parameter, the descriptors of what plays now, the
// browser's filter refresh, and the reading of the instrument's description and controller models. It reaches the instrument only through the site it is handed.
//
// Threads: the message thread; the product queries and the loader factory on any thread (constant
// data); the description's reading on the thread that initialises the instrument, before the
// loader factory is asked for the controller names.
class ControllerServices
{
public:
    // The site outlives this object.
    explicit ControllerServices(IControllerServicesSite& site);
    ~ControllerServices();
    ControllerServices(const ControllerServices&) = delete;
    ControllerServices& operator=(const ControllerServices&) = delete;

    // Whether this product is an effect, which passes its input through.
    bool IsProductKindPassThrough() const;
    // A content loader built from exactly these arguments, owned by the caller.
    std::unique_ptr<ContentLoader> CreateContentLoader(InstrumentId instrument, bool mainInstrument,
                                                       std::vector<std::string> constructionList) const;

    // ---- Initialize's reading of the instrument's description (the initialising thread)
    // The controller models the controllers file names, which become the items of the "MIDI
    // Controller" parameter and which every content loader is made with. A file that does not
    // read leaves the instrument without controller models (logged), not without sound; an empty
    // name reads none. Read anew at each initialize.
    void ReadControllerNames(const std::string& file);
    const std::vector<std::string>& ControllerNames() const { return mControllerNames; }
    // Reads the instrument's parameter description from the resources' file, once per process,
    // through a content loader kept until the next reading, timed in the log; the resources take
    // the version the description was generated for. False when the reading failed or left the
    // instrument without descriptors.
    bool ReadParameterDescription(InstrumentId instrument, ResourceFiles& resources);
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
    std::vector<std::string> mControllerNames;
    std::unique_ptr<ContentLoader> mMainLoader;
};

} // namespace Norvane::WrapperLib
