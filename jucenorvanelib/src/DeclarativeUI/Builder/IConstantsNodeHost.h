#pragma once

#include "DeclarativeUI/IParameterController.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// What reading a constants node needs of the interface builder: the macros that come from the
// preset manager, parameters chosen by "param" attributes, included constants files and the
// stored skin setting.
//
// Thread: the message thread.
class IConstantsNodeHost
{
public:
    virtual ~IConstantsNodeHost() = default;

    // "INSTRUMENTS_NB" and "VARIATIONS_NB" (plug-in editor with a preset browser only) and
    // "SOUND_DESIGN_MODE" into the numeric variables, each only when absent.
    virtual void DefinePresetMacros() = 0;
    // The GUI is the view of a slot inside a host application ("__HOSTED__").
    virtual bool IsHosted() const = 0;
    virtual std::string GetProductName() const = 0;
    // The id of the parameter the element's "param" attribute names; parameterName gets that name.
    // The controllers themselves come from the context's controller generator.
    virtual std::uint32_t ReadParameterId(const rapidxml::xml_node<>& element, std::string& parameterName) = 0;
    // The controller of the parameter bound to "__SIZE__", made for paramId when the builder has
    // none yet and kept by it.
    virtual IParameterController& GetSizeController(std::uint32_t paramId) = 0;
    // Reads the constants (macros not defined), resolutions and look and feel of an included file;
    // the caller has entered the file's include scope.
    virtual void IncludeConstantsFile(const std::string& fileName) = 0;
    // The name under which that file is entered in the include stack (see IDescriptionFileLoader).
    virtual std::string CanonicalName(const std::string& fileName) { return fileName; }
    // The "__SKIN__" setting stored for slot 0, and storing it (saved).
    virtual bool HasStoredSkin() = 0;
    virtual void StoreSkin(const std::string& skin) = 0;
    // Microseconds spent reading constants, for the build report.
    virtual void AddConstantsTime(std::int64_t microseconds) = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
