# The HTML documentation: generated from a script with a page per function
# and links that resolve; the per-user folder rebuilt without a front end;
# pages opened in headless Chromium when it is installed.
ormel_script_test(Documentation
  CHECKS --expect "documentation ok" --expect "documentation request not sent"
         --exists "appdata/*/doc/documentation.xml" --exists "appdata/*/doc/index.html"
         --reject "unable to generate documentation|Unable to generate documentation"
  RUN documentation.py)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME OrmelBatch.DocumentationInBrowser
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/documentation_browser.py $<TARGET_FILE:OrmelBatch>
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(OrmelBatch.DocumentationInBrowser PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 600
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/Script/python-leaks.supp")
endif()
