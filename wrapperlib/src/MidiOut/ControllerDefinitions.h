#pragma once

#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/ControllersFileOptions.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// The hardware controllers the plug-in can drive, as the controllers file describes them, with
// the standalone application's port options. Message thread only: loaded once during
// initialisation, read afterwards.
class ControllerDefinitions
{
public:
    // Parses and loads the file. A parse or validation error is logged, clears what was loaded so
    // far and reaches the caller as Norvane::CException.
    bool LoadFile(const std::string& path, const ControllersFileOptions& options);
    // root null: the file could not be opened. path names the file in messages and locates includes.
    bool Load(const rapidxml::xml_node<>* root, const std::string& path, const ControllersFileOptions& options);

    // The names the "MIDI Controller" parameter offers: the default one, then every controller,
    // then the new names of included files (followed to any depth) and of the product file.
    static std::vector<std::string> ParseControllerNames(const std::string& path, bool mainFile,
                                                         const std::string& productFilePath = {});

    // The first definition of that name, else an empty definition.
    const ControllerDefinition& FindController(const std::string& name) const;
    // True for the empty definition FindController gives for an unknown name.
    bool IsUnknown(const ControllerDefinition& definition) const { return &definition == &mEmptyController; }
    const std::vector<ControllerDefinition>& GetControllers() const { return mControllers; }
    // For the actions that MIDI learn adds or binds after the load.
    std::vector<ControllerDefinition>& GetControllers() { return mControllers; }
    const StandaloneMidiConfig& GetStandaloneConfig() const { return mStandalone; }
    const std::string& GetDefaultControllerName() const { return mDefaultName; }
    // The controller to select after a load: the preferred one when given, else the default.
    std::string GetNameToSelect(const std::string& preferredName) const;

private:
    static constexpr int kMaxIncludeDepth = 16;

    static std::vector<std::string> ParseNames(const std::string& path, bool mainFile,
                                               const std::string& productFilePath, int depth);
    void Clear();
    void ReadStandalone(const rapidxml::xml_node<>& root, const rapidxml::xml_node<>& defaultNode);
    void ReadControllers(const rapidxml::xml_node<>& root, const std::string& path,
                         const ControllersFileOptions& options);
    void ReadController(const rapidxml::xml_node<>& node, const std::string& path,
                        const ControllersFileOptions& options);
    void ReadIncludedFile(const std::string& includePath, const std::string& path,
                          const ControllersFileOptions& options);

    std::vector<ControllerDefinition> mControllers;
    ControllerDefinition mEmptyController;
    StandaloneMidiConfig mStandalone;
    std::string mDefaultName;
};

} // namespace Norvane::WrapperLib
