# The build check of the public headers: every header of a library's include folder compiled in
# a unit of its own, and one unit that includes the headers of every library checked, so that a
# header that does not stand alone, or two headers that clash, fail the default build.
set(vyn_header_check_folder ${CMAKE_BINARY_DIR}/header_check)

# vyn_check_headers(<library> <include folder>): the headers under the folder, each on its own
# with the library's include folders and definitions (target header_check_<library>).
function(vyn_check_headers library folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.h)
  list(SORT headers)
  set(sources)
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER ${header} name)
    set(source ${vyn_header_check_folder}/${library}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(header_check_${library} OBJECT ${sources})
  target_link_libraries(header_check_${library} PRIVATE ${library})
  set_property(GLOBAL APPEND PROPERTY vyn_checked_headers ${headers})
  set_property(GLOBAL APPEND PROPERTY vyn_checked_libraries ${library})
endfunction()

# vyn_check_all_headers(): one unit that includes every header checked so far (target
# header_check_all).
function(vyn_check_all_headers)
  get_property(headers GLOBAL PROPERTY vyn_checked_headers)
  get_property(libraries GLOBAL PROPERTY vyn_checked_libraries)
  set(content "")
  foreach(header IN LISTS headers)
    string(APPEND content "#include \"${header}\"\n")
  endforeach()
  set(source ${vyn_header_check_folder}/all_headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "${content}")
  add_library(header_check_all OBJECT ${source})
  target_link_libraries(header_check_all PRIVATE ${libraries})
endfunction()
