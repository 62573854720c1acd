# The browser's dialogs that work on test files; linked into the browser's window library.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(fileworks_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(apps_browser_fileworks_ui STATIC
  ${fileworks_dir}/FileWorksDialogs.h
  ${fileworks_dir}/JoinFilesDialog.cpp ${fileworks_dir}/JoinFilesDialog.h
  ${fileworks_dir}/ArchivesDialog.cpp ${fileworks_dir}/ArchivesDialog.h
  ${fileworks_dir}/SeismicZonesDialog.cpp ${fileworks_dir}/SeismicZonesDialog.h
  ${fileworks_dir}/IfcExportDialog.cpp ${fileworks_dir}/IfcExportDialog.h)
target_include_directories(apps_browser_fileworks_ui PUBLIC ${fileworks_dir})
target_link_libraries(apps_browser_fileworks_ui PUBLIC apps_browser lib_platform_ui Qt6::Widgets)
set_target_properties(apps_browser_fileworks_ui PROPERTIES POSITION_INDEPENDENT_CODE ON)
