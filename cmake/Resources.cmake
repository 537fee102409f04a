# Builds the files listed in a resource list into an object library, so that the program finds
# them by name and type at run time without reading any file.
# Each non-comment line of the list is: NAME TYPE relative/path
function(add_resource_library target list_file)
  get_filename_component(base_dir ${list_file} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_data.cpp)
  file(STRINGS ${list_file} lines REGEX "^[^#].*")
  set(deps ${list_file})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 2 path)
    list(APPEND deps ${base_dir}/${path})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${deps} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding resources from ${list_file}")
  add_library(${target} OBJECT ${out})
  target_link_libraries(${target} PRIVATE win)
endfunction()
