#pragma once
// Shared by the platform's file services: the error number of a failed file operation.
#include <QString>

namespace plat::detail {

// The error of a file that could not be opened (or created): 76 when its folder is missing,
// 53 when it must exist and does not, 70 when access is refused, else 75.
[[noreturn]] void raiseOpenError(const QString& native, bool mustExist);
// The error of a failed write: 61 when the disk is full, else 75.
[[noreturn]] void raiseWriteError();

} // namespace plat::detail
