#pragma once

// How many users the logger has now (CLog::AddUser and CLog::RemoveUser), for diagnostics and
// tests; kept out of CLog.h, which nearly every file includes.
namespace LogUsers {
int GetCount();
}
