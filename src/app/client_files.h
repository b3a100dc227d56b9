#pragma once

namespace tessaro {

// Takes the access of group and others from the files and folders the client keeps for
// itself (its data folder with the error log, its settings file and folder), as an
// older version may have left them readable to all. What is missing is left missing.
void keepClientFilesToOwner();

} // namespace tessaro
