#include "Core/CoreI/AnalyticsApi.h"

#include "Core/Analytics/AnalyticsRecorder.h"
#include "Core/CoreI/ApiEntry.h"
#include "Core/OrmelCore.h"

namespace Ormel::CoreI {

void pushAnalytic(const String& name, const String& data) {
    journalledEntry(
        "core", "pushAnalytic", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("name", name, false);
            journal.addStringParameter("data", data, false);
        },
        [&] {
            if (!Core::OrmelCore::instance()->isAnalyticsEnabled())
                return;
            // Refused even once the program's analytics are closed.
            Core::AnalyticsRecorder::requireCustomEventProduct(Core::OrmelCore::instance()->getProductName());
            if (Core::AnalyticsRecorder* recorder = Core::AnalyticsRecorder::forProcess())
                recorder->pushCustomEvent(name.str(), data.str());
        });
}

} // namespace Ormel::CoreI
