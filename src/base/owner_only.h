#pragma once

#include <QString>

namespace tessaro {

// Creates `folder` and any missing folder above it, each one its owner's alone (0700)
// whatever the umask. Folders that already exist keep their access. False when the
// folder is not there afterwards.
bool makeOwnerOnlyFolder(const QString &folder);

// Takes every access of group and others from the file or folder at `path`; the
// owner's own bits stay as they are (never adds any). False when it cannot.
bool keepToOwner(const QString &path);

} // namespace tessaro
