#pragma once
// Every scripting entry of the core module and the interface values they
// take and answer: what the generated registration rows of the core module
// compile against. Each entry must have the C++ types its description asks
// for; the rows check that at compile time.

#include "Core/CoreI/AnalyticsApi.h"
#include "Core/CoreI/CatalogueQueryApi.h"
#include "Core/CoreI/CoreTypes.h"
#include "Core/CoreI/DescRecords.h"
#include "Core/CoreI/DocumentationApi.h"
#include "Core/CoreI/EntitiesApi.h"
#include "Core/CoreI/InteractionApi.h"
#include "Core/CoreI/LoggingApi.h"
#include "Core/CoreI/PluginsApi.h"
#include "Core/CoreI/PresetsApi.h"
#include "Core/CoreI/ProgressApi.h"
#include "Core/CoreI/PropertiesApi.h"
#include "Core/CoreI/SessionApi.h"
#include "Core/CoreI/SystemApi.h"
