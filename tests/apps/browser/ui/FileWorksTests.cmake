# The tests of the browser's file dialogs, driven offscreen as a user would.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(fileworks_tests ${CMAKE_CURRENT_LIST_DIR})
add_executable(test_apps_browser_fileworks_ui
  ${fileworks_tests}/JoinFilesDialogTest.cpp ${fileworks_tests}/ArchivesDialogTest.cpp
  ${fileworks_tests}/SeismicZonesDialogTest.cpp ${fileworks_tests}/IfcExportDialogTest.cpp)
target_link_libraries(test_apps_browser_fileworks_ui PRIVATE apps_browser_fileworks_ui Qt6::Test GTest::gtest
  GTest::gtest_main)
target_include_directories(test_apps_browser_fileworks_ui PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
  ${fileworks_tests}/.. ${PROJECT_SOURCE_DIR}/tests/db/ifc)
target_compile_definitions(test_apps_browser_fileworks_ui PRIVATE SUITE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
  IFC_CHECK_DIR="${PROJECT_SOURCE_DIR}/tests/db/ifc")
include(GoogleTest)
gtest_discover_tests(test_apps_browser_fileworks_ui DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
