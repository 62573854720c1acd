# The map program's windows over the geotechnical database and the hole viewer.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(APPS_MAP_DB_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SelectTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectTests.h
)
add_library(apps_map_db_ui STATIC ${APPS_MAP_DB_UI_SOURCES})
target_include_directories(apps_map_db_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(apps_map_db_ui PUBLIC apps_map db_layouts_ui lib_platform_ui Qt6::Widgets)
set_target_properties(apps_map_db_ui PROPERTIES POSITION_INDEPENDENT_CODE ON)
