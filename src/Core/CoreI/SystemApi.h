#pragma once
// Entries of the core module that answer questions about the running program
// and its machine (memory, version, folders, web addresses, software
// updates), compute output paths and index colours, remove the temporary
// folders of ended sessions, and crash the process on purpose.

#include "Core/Utilities/Color.h"
#include "Core/CoreI/CoreTypes.h"

#include <cstdint>

namespace Ormel::CoreI {

// The four results of availableMemory, in bytes, in catalogue order.
struct AvailableMemory {
    std::int64_t availVirt = 0;
    std::int64_t totalVirt = 0;
    std::int64_t availPhys = 0;
    std::int64_t totalPhys = 0;
};
AvailableMemory availableMemory();

// The three results of checkForUpdates, in catalogue order.
struct UpdateCheck {
    bool newVersionAvailable = false;
    String newVersion;
    String newVersionLink;
};
// Asks the Core's SoftwareUpdateHost over https (certificate and host name
// verified, trusting CertificateAuthorityFile when set). An empty host
// checks nothing and answers no newer version.
UpdateCheck checkForUpdates();

String getVersion();
// The tag the Core was started with; "Undefined" when none.
String getCustomVersionTag();
String getTempDirectory();
String getInstallationDirectory();
String getOrmelWebsiteURL();
String getProductDocumentationURL();

// Asks whether another process may still run (default No, so a script run
// removes nothing); on Yes removes the temporary folders of this user's
// ended sessions. Live sessions' folders and the session's own stay.
void clearOtherTemporaryDirectories();

// fileName unchanged when its folder exists or no output folder is set,
// else the output folder, "/" and fileName.
String getOutputFilePath(const String& fileName, const String& data = String("none"));

Color getColorFromIndex(std::int32_t index);

// Ends the process through the crash handling, as a fatal fault does.
[[noreturn]] void crash();

// Through the graphical front end's callback; "No CoreGUI callback defined"
// in the console program.
void exportFunctionDialogScreen(const String& moduleName, const String& functionName,
                                const String& OutputFilePath);

} // namespace Ormel::CoreI
