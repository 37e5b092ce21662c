/*
 * Defines the shared success value: code 0 with an empty message.
 */
#include "ipc/IPCErrorCode.h"

namespace Norvane::IPC {

const IPCErrorCode kNoError{IPCErrorCode::kSuccess};

} // namespace Norvane::IPC
