/*
 * Binds an interface to the stand-alone model, whose managers are shared singletons. Building a
 * BasicUIBuilder first counts it as a user, then hands those managers to UIBuilder; after that,
 * controllers are made by parameter id and names are resolved against BasicParametersDescriptors.
 * The count is global, so the managers stay until the last builder is gone.
 */
#include "Authoring/WidgetEditor/BasicUIBuilder.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Preset/BasicMidiAssignmentManager.h"
#include "Preset/BasicParameterController.h"
#include "Preset/BasicParametersDescriptors.h"
#include "Preset/BasicPresetManager.h"

#include <cstdio>
#include <mutex>

namespace Norvane::JuceNorvaneLib::Debug {

namespace {

std::mutex gBasicModelUsersMutex;
int gBasicModelUsers = 0;

} // namespace

BasicModelUse::BasicModelUse()
{
    const std::lock_guard lock(gBasicModelUsersMutex);
    ++gBasicModelUsers;
}

BasicModelUse::~BasicModelUse()
{
    const std::lock_guard lock(gBasicModelUsersMutex);
    // With two builders the first to go takes the count from 2 to 1 and returns here; the second
    // takes it to 0 and goes on. The lock is still held below, so a builder being made meanwhile
    // waits until both instances are destroyed.
    if (--gBasicModelUsers > 0)
        return;
    BasicPresetManager::DestroyInstance();
    BasicMidiAssignmentManager::DestroyInstance();
}

// BasicModelUse stands before UIBuilder in the base list, so the count is raised before
// GetInstance is called here and drops only after the UIBuilder part is destroyed.
BasicUIBuilder::BasicUIBuilder(DeclarativeUI::SmartComponent* rootView, int slotIndex)
    : UIBuilder(&BasicPresetManager::GetInstance(), &BasicMidiAssignmentManager::GetInstance(), rootView,
                DeclarativeUI::SShared::Host::Editor),
      mSlotIndex(slotIndex)
{
}

std::unique_ptr<DeclarativeUI::IParameterController> BasicUIBuilder::CreateParameterController(
    std::uint32_t paramId, DeclarativeUI::SmartComponent*, DeclarativeUI::IViewControlled* listener)
{
    // A listener that is null, or is not also an ISmartComponentListener, is passed on as null.
    return std::make_unique<BasicParameterController>(paramId,
                                                      dynamic_cast<DeclarativeUI::ISmartComponentListener*>(listener));
}

void BasicUIBuilder::RetargetParameterController(DeclarativeUI::IParameterController* controller, std::uint32_t paramId)
{
    if (auto* basic = dynamic_cast<BasicParameterController*>(controller))
        basic->Retarget(paramId);
}

void BasicUIBuilder::DumpParameterInfos(bool)
{
    for (const auto& [id, descriptor] : BasicParametersDescriptors::GetInstance().mDescriptors)
    {
        char line[128];
        // snprintf stops at 127 characters, so a long name shortens the line instead of
        // overrunning it.
        std::snprintf(line, sizeof line, "Param: %20s - Id:%6u - Val: %6.3f", descriptor.mName.c_str(), id,
                      static_cast<double>(descriptor.mValue));
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, line);
    }
}

std::uint32_t BasicUIBuilder::GetParamIdFromName(std::string_view, std::string_view paramName, bool&)
{
    for (const auto& [id, descriptor] : BasicParametersDescriptors::GetInstance().mDescriptors)
        if (descriptor.mName == paramName)
            return id;
    const std::string message = "Param not found: " + std::string(paramName);
    NORVANE_LOG("gui", CLog::Error, message);
    throw CException(message, "BasicModel", __LINE__);
}

} // namespace Norvane::JuceNorvaneLib::Debug
