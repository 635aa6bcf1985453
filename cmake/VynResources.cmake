# vyn_add_resources(<target> <script.rc> [<include dir>...])
#
# Compiles the resource script with llvm-rc (which preprocesses it through clang, so #define'd
# ids and #include'd headers shared with the code work; the script is read as UTF-8) into
# <target>.res and links its bytes into the target. The module exports them through one
# function, VynResourceImage, that the platform layer finds with dlsym on the module handle.
# A shared library or plug-in so made joins the framework's resource chain while it is loaded;
# a program's own resources are found through the null module handle.
find_program(VYN_LLVM_RC NAMES llvm-rc llvm-rc-16 llvm-rc-15 llvm-rc-14 REQUIRED)

function(vyn_add_resources target script)
  get_filename_component(script_path ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(script_dir ${script_path} DIRECTORY)
  get_filename_component(script_name ${script_path} NAME)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}.res)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(includes /I ${script_dir})
  # The headers, scripts and pictures the script may name, so that a change recompiles it.
  file(GLOB headers ${script_dir}/*.h ${script_dir}/*.bmp ${script_dir}/*.ico ${script_dir}/*.cur)
  foreach(dir IN LISTS ARGN)
    get_filename_component(dir_path ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND includes /I ${dir_path})
    file(GLOB dir_headers ${dir_path}/*.h ${dir_path}/*.rc)
    list(APPEND headers ${dir_headers})
  endforeach()
  add_custom_command(OUTPUT ${res}
    # The script goes by its bare name: llvm-rc reads a lone absolute path such as
    # /check/... as its /C option.
    COMMAND ${VYN_LLVM_RC} /C 65001 ${includes} /FO ${res} ${script_name}
    DEPENDS ${script_path} ${headers}
    WORKING_DIRECTORY ${script_dir}
    COMMENT "Compiling resources ${script}"
    VERBATIM)

  string(MAKE_C_IDENTIFIER ${target} id)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(join "")
    set(header "")
    # dlsym on the program finds only what its dynamic symbol table holds.
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=VynResourceImage")
  else()
    set(header "#include \"platform/afx_resource.h\"\n")
    set(join "static const vyn::ResourceChainLink vyn_resource_link_${id}(&ResourceImage);\n")
    target_link_libraries(${target} PRIVATE platform)
  endif()
  file(CONFIGURE OUTPUT ${source} CONTENT
"// Generated from ${script}: the module's compiled resources.
${header}
__asm__(\".section .rodata\\n\"
        \".balign 4\\n\"
        \"vyn_resource_image_${id}:\\n\"
        \".incbin \\\"${res}\\\"\\n\"
        \"vyn_resource_image_${id}_end:\\n\"
        \".previous\\n\");

extern \"C\" {
extern const unsigned char vyn_resource_image_${id}[] __attribute__((visibility(\"hidden\")));
extern const unsigned char vyn_resource_image_${id}_end[] __attribute__((visibility(\"hidden\")));
}

// The module's own function: the exported name may be bound to the program's.
static const unsigned char* ResourceImage(unsigned int* size) {
  *size = static_cast<unsigned int>(vyn_resource_image_${id}_end - vyn_resource_image_${id});
  return vyn_resource_image_${id};
}

extern \"C\" __attribute__((visibility(\"default\"))) const unsigned char* VynResourceImage(unsigned int* size) {
  return ResourceImage(size);
}
${join}")
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${res})
  target_sources(${target} PRIVATE ${source})
endfunction()
