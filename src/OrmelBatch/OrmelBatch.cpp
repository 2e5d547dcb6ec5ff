// Console front end. Until the script host exists it runs a short demonstration
// of the Core services.
#include "Core/Log.h"

int main() {
    Ormel::Core::printInfo("Ormel Core demo\n");
    return 0;
}
