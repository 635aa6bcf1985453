# vyn_export_type_library(<target>)
#
# Lets LoadTypeLib find the type library that <target> exports with VYN_EXPORT_TYPE_LIBRARY
# (platform/com_dispatch.h): a program puts VynTypeLibrary into its dynamic symbol table,
# where dlsym on the program looks; a shared library or plug-in exports it as it is.
function(vyn_export_type_library target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=VynTypeLibrary")
  endif()
endfunction()
