// Opening a path that a script names. Only a regular file is opened, and the
// open itself never waits: a FIFO without a writer, a terminal or a device
// would hold the script in the kernel, where the user cannot stop it.
#pragma once

#include <string>

// A descriptor on the regular file at path, opened with the open(2) flags
// (O_RDONLY, O_WRONLY | O_CREAT, ...) and O_NONBLOCK; O_TRUNC takes effect
// only once the file is known to be regular. -1 with errno set when it
// cannot be opened or is anything but a regular file. With size, the file's
// size once open (after O_TRUNC, 0).
int OpenRegularFile(const std::string& path, int flags, long long* size = nullptr);
