#pragma once
// The documentation kept in the per-user data folder ("/doc"), rebuilt on
// request, and the version stamp "documentation.xml" that tells which build
// wrote it.

#include <string>

namespace Ormel::Core {

class OrmelCore;

// The per-user documentation folder: the Core's per-user data folder + "/doc".
std::string userDocumentationDirectory(const OrmelCore& core);

// Writes folder + "/documentation.xml": one element `documentation` with the
// attributes product (display name), version (full version), date and time
// (of the build), in that order.
void writeDocumentationStamp(const std::string& folder, const OrmelCore& core);

// Removes the per-user documentation folder with its content, creates it
// again, writes the whole documentation of the Core's catalogue and the stamp
// into it, then passes the documentation request (flag 0) to the GUI callback
// when one is installed. Any engine error stops the procedure where it occurs
// and is logged at WARNING as "unable to generate documentation: %s", never
// passed on.
void updateUserDocumentation(OrmelCore& core);

} // namespace Ormel::Core
