/*
 * Holds the adaptors by value in one object, which is why the full definition of each is included
 * here. They are made together from the one reference to the plug-in object, in the order of the
 * members, and destroyed in reverse. Only the macro site takes something more, the macro bridge
 * site, so the order matters between those two. A collaborator handed an adaptor depends on this
 * object staying where it is for as long as the collaborator lives.
 */
#pragma once

#include "VST3/BaseControllerActionsSite.h"
#include "VST3/BaseControllerAudioProcessingSite.h"
#include "VST3/BaseControllerChangeFollowersSite.h"
#include "VST3/BaseControllerChangeRoutes.h"
#include "VST3/BaseControllerConsoleHost.h"
#include "VST3/BaseControllerCore.h"
#include "VST3/BaseControllerEditorViewHost.h"
#include "VST3/BaseControllerEditorViewsSite.h"
#include "VST3/BaseControllerEngineExchangeSite.h"
#include "VST3/BaseControllerEngineHostSite.h"
#include "VST3/BaseControllerEngineStreamSite.h"
#include "VST3/BaseControllerHardwareControllerChoiceSite.h"
#include "VST3/BaseControllerHardwarePresetDisplaySite.h"
#include "VST3/BaseControllerHardwareSite.h"
#include "VST3/BaseControllerHostLinkSite.h"
#include "VST3/BaseControllerHostValueSite.h"
#include "VST3/BaseControllerMacroBridgeSite.h"
#include "VST3/BaseControllerMacroSite.h"
#include "VST3/BaseControllerMainEditorSite.h"
#include "VST3/BaseControllerMessageSite.h"
#include "VST3/BaseControllerMidiInputSite.h"
#include "VST3/BaseControllerMidiMappingHost.h"
#include "VST3/BaseControllerNKSHostChannelSite.h"
#include "VST3/BaseControllerNoticeHost.h"
#include "VST3/BaseControllerOpeningLoadSite.h"
#include "VST3/BaseControllerOutputMidiSite.h"
#include "VST3/BaseControllerParametersModifier.h"
#include "VST3/BaseControllerPartTransferSite.h"
#include "VST3/BaseControllerPresetHostingSite.h"
#include "VST3/BaseControllerPresetListener.h"
#include "VST3/BaseControllerPresetSite.h"
#include "VST3/BaseControllerReservedCommandsSite.h"
#include "VST3/BaseControllerReservedParamListener.h"
#include "VST3/BaseControllerServicesSite.h"
#include "VST3/BaseControllerSlotSite.h"
#include "VST3/BaseControllerSlotValueAnnouncerSite.h"
#include "VST3/BaseControllerStandaloneHostSite.h"
#include "VST3/BaseControllerStateSite.h"
#include "VST3/BaseControllerUnitTreeSite.h"
#include "VST3/BaseController.h"

namespace Norvane::WrapperLib {

// The adaptors through which the plug-in object's collaborators reach it, one a collaborator (or a
// manager) is handed. Each holds the object alone and answers from it, so all are made at once before
// any collaborator, and go after all of them. Made by the object's constructor (BaseController.cpp).
struct BaseController::Sites
{
    explicit Sites(BaseController& owner) : mOwner(owner) {}
    // Copying is barred because collaborators are handed the adaptors inside this very object; a
    // copy would be a second set that none of them knows.
    Sites(const Sites&) = delete;
    Sites& operator=(const Sites&) = delete;

    // Declared before the adaptors because members are initialised in order of declaration and
    // each initialiser below reads it. Placed after them, it would be used before it is bound.
    BaseController& mOwner;
    // From here on the initialisers build the adaptors while no collaborator exists yet. A
    // constructor of an adaptor may therefore keep the owner but must not call through it to a
    // collaborator.
    StandaloneHostSite mStandaloneSite{mOwner};
    MidiInputSite mMidiInputSite{mOwner};
    MidiMappingHost mMidiHost{mOwner};
    OutputMidiSite mOutputMidiSite{mOwner};
    PresetListener mPresetListener{mOwner};
    ParametersModifier mParametersModifier{mOwner};
    EngineHostSite mEngineHostSite{mOwner};
    ReservedCommandsSite mReservedCommandsSite{mOwner};
    // Looks up the commands through the owner at each change and not when it is made, so it can
    // exist before they do.
    ReservedParamListener mReservedParamListener{mOwner};
    HardwareSite mHardwareSite{mOwner};
    HardwarePresetDisplaySite mHardwarePresetDisplaySite{mOwner};
    PartTransferSite mPartTransferSite{mOwner};
    ServicesSite mServicesSite{mOwner};
    ActionsSite mActionsSite{mOwner};
    PresetSite mPresetSite{mOwner};
    PresetHostingSite mPresetHostingSite{mOwner};
    CoreSite mCoreSite{mOwner};
    HostLinkSite mHostLinkSite{mOwner};
    HostValueSite mHostValueSite{mOwner};
    OpeningLoadSite mOpeningLoadSite{mOwner};
    StateSite mStateSite{mOwner};
    EngineExchangeSite mEngineExchangeSite{mOwner};
    EditorViewHost mEditorViewHost{mOwner};
    MainEditorSite mMainEditorSite{mOwner};
    MessageSite mMessageSite{mOwner};
    // Before the macro site, whose bridge it answers.
    MacroBridgeSite mMacroBridgeSite{mOwner};
    // Placed above the bridge site, this line would hand over an object that is not constructed
    // yet. In the present order the macro site is also destroyed first, while its bridge site is
    // still there.
    MacroSite mMacroSite{mOwner, mMacroBridgeSite};
    NKSHostChannelSite mNksChannelSite{mOwner};
    UnitTreeSite mUnitTreeSite{mOwner};
    ChangeRoutes mChangeRoutes{mOwner};
    AudioProcessingSite mAudioCallSite{mOwner};
    HardwareControllerChoiceSite mControllerChoiceSite{mOwner};
    EditorViewsSite mEditorViewsSite{mOwner};
    EngineStreamSite mEngineStreamSite{mOwner};
    // One object for two interfaces: it serves the slots' hosting and is also the site from which
    // a slot's actions are built.
    SlotSite mSlotSite{mOwner};
    SlotValueAnnouncerSite mSlotValueAnnouncerSite{mOwner};
    NoticeHost mNoticeHost{mOwner};
    ConsoleHost mConsoleHost{mOwner};
    // Last made and first destroyed. An adaptor that comes to need another one has to be declared
    // after it, as the macro site is.
    ChangeFollowersSite mChangeFollowersSite{mOwner};
};

} // namespace Norvane::WrapperLib
