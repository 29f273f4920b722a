# qd50_embed(<target> <array name> <file>...)
# Builds the files into <target> as one table `const EmbeddedFile <array name>[]`
# (in the order given) plus `const int <array name>_count`, declared through
# graphics/embedded.h. Re-generated whenever one of the files changes, so the
# committed artwork is the only source of truth and no tool is needed to build.
function(qd50_embed target array)
  set(files ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/embed_${array}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DARRAY=${array} "-DFILES=${files}"
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
    COMMENT "Embedding ${array}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
