# Plug-ins: folders and packages loaded at start, their functions run from
# Python, and core.installPlugin. The packages are made by a small tool before
# the tests that need them (a CTest fixture).

add_executable(MakePluginFixtures ${CMAKE_CURRENT_LIST_DIR}/plugin_fixtures/MakePluginFixtures.cpp)
target_link_libraries(MakePluginFixtures PRIVATE OrmelCore)
target_include_directories(MakePluginFixtures PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ormel_apply_warnings(MakePluginFixtures)

set(pluginFixtures ${CMAKE_CURRENT_BINARY_DIR}/plugin_fixtures)
add_test(NAME OrmelBatch.PluginFixtures COMMAND MakePluginFixtures ${pluginFixtures})
set_tests_properties(OrmelBatch.PluginFixtures PROPERTIES FIXTURES_SETUP PluginFixtures)

# Loaded at start from the user's and all users' plug-in folders.
ormel_script_test(PluginsLoadAtStart
  CHECKS --expect "plugins load ok" --expect "gamma init"
         --expect "Plugin \".*/open\" ignored: other users can write to it"
         --env "APPDATA=${pluginFixtures}/appdata-load" --env "ALLUSERSPROFILE=${pluginFixtures}/allusers-load"
  RUN plugins_load.py)
set_tests_properties(OrmelBatch.PluginsLoadAtStart PROPERTIES FIXTURES_REQUIRED PluginFixtures
                     RESOURCE_LOCK PluginFixturesLoad)

# Installed during a script run: reloaded at once, no restart notice.
ormel_script_test(PluginsInstall
  CHECKS --expect "plugins install ok" --reject "need to be restarted"
         --expect "No CoreGUI callback defined: the documentation is not regenerated"
         --expect "gamma init"
         --exists "appdata/OrmelStudio/plugins/gamma.olmext" --absent "allusers/OrmelStudio/plugins/*"
  RUN plugins_install.py ${pluginFixtures})
set_tests_properties(OrmelBatch.PluginsInstall PROPERTIES FIXTURES_REQUIRED PluginFixtures)

# At the interactive prompt the installation asks for a restart instead.
ormel_script_test(PluginsInstallInteractive
  CHECKS --expect "Plugin installation successfull, Ormel Studio need to be restarted"
         --exists "appdata/OrmelStudio/plugins/gamma.olmext"
         --input "import olm\\nolm.core.installPlugin('${pluginFixtures}/gamma.olmext', False, False)\\n")
set_tests_properties(OrmelBatch.PluginsInstallInteractive PROPERTIES FIXTURES_REQUIRED PluginFixtures)
