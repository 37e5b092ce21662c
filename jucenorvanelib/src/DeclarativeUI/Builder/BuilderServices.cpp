/*
 * Holds one process-wide pointer to the installed services, which the caller keeps owning, and
 * hands it out either through a throwing or a null-returning lookup.
 */
#include "DeclarativeUI/Builder/BuilderServices.h"

#include "CException.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

const IBuilderServices* gInstalledServices = nullptr;

} // namespace

void InstallBuilderServices(const IBuilderServices* services)
{
    gInstalledServices = services;
}

const IBuilderServices& InstalledBuilderServices()
{
    // Checked at each call, so a lookup after the services were withdrawn with null throws too.
    if (gInstalledServices == nullptr)
        throw CException("Builder services: none installed (a program installs the library's services at start)",
                         __FILE__, __LINE__);
    return *gInstalledServices;
}

const IBuilderServices* FindBuilderServices()
{
    return gInstalledServices;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
