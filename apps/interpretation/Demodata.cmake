# The "Demodata" folder of sample tests that the programs look for beside themselves: the real GEF
# files of the tests saved by the program's own writer, the real AGS files as they are, and a README
# naming their sources.
add_executable(make_demodata ${CMAKE_CURRENT_LIST_DIR}/tools/MakeDemodata.cpp)
target_link_libraries(make_demodata PRIVATE core_formats)

set(demodata_real ${PROJECT_SOURCE_DIR}/tests/data/real)
set(demodata_saved cpt CPT000000063044_IMBRO_A cpt_voids)
set(demodata_copied ${demodata_real}/ags/C6048_ags3.ags ${demodata_real}/ags/test_data_ags4.ags
    ${CMAKE_CURRENT_LIST_DIR}/demodata/README.md)
set(demodata_dir ${CMAKE_CURRENT_BINARY_DIR}/Demodata)
set(demodata_sources)
set(demodata_files)
foreach(name IN LISTS demodata_saved)
  list(APPEND demodata_sources ${demodata_real}/gef/${name}.gef)
  list(APPEND demodata_files ${demodata_dir}/${name}.xcpd)
endforeach()
foreach(file IN LISTS demodata_copied)
  get_filename_component(name ${file} NAME)
  list(APPEND demodata_files ${demodata_dir}/${name})
endforeach()
add_custom_command(OUTPUT ${demodata_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${demodata_dir}
  COMMAND make_demodata ${demodata_dir} ${demodata_sources} --copy ${demodata_copied}
  DEPENDS make_demodata ${demodata_sources} ${demodata_copied}
  COMMENT "Saving the sample tests of Demodata" VERBATIM)
add_custom_target(demodata DEPENDS ${demodata_files})
set_property(GLOBAL PROPERTY SUITE_DEMODATA_FILES ${demodata_files})

# suite_demodata_beside(<target>): lays the Demodata folder out beside an executable, where the
# program looks for it.
function(suite_demodata_beside target)
  get_property(files GLOBAL PROPERTY SUITE_DEMODATA_FILES)
  add_custom_target(demodata_beside_${target} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/Demodata
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} $<TARGET_FILE_DIR:${target}>/Demodata
    DEPENDS demodata VERBATIM)
  add_dependencies(${target} demodata_beside_${target})
endfunction()

install(DIRECTORY ${demodata_dir}/ DESTINATION bin/Demodata)
