#include "Core/Network/NetworkLibrary.h"

#include "Core/Exception.h"

#include <curl/curl.h>

namespace Ormel::Core {

namespace {

void startNetworkLibrary() {
    const CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
    if (code != CURLE_OK)
        throw ExceptionCore("unable to initialize curl: %s", "", "", 0, curl_easy_strerror(code));
}

void stopNetworkLibrary() {
    curl_global_cleanup();
}

} // namespace

UseCount& networkUsers() {
    static UseCount* const users = new UseCount(&startNetworkLibrary, &stopNetworkLibrary);
    return *users;
}

} // namespace Ormel::Core
