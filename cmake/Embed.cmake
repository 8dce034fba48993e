# Embeds a file into a target's read-only data with the assembler's .incbin, so large files (fonts) cost no
# compile time. Declare the data in C++ as
#   extern "C" const unsigned char <symbol>[];  extern "C" const unsigned long long <symbol>_size;
# The bytes are followed by one NUL, so text can also be read as a C string.
#
# qv_embed(<target> <symbol> <file> [JSON] [CHECKER <tool>])
#   JSON: the file is a readable JSON source; it is checked and written compactly before embedding.
#   CHECKER: the tool that checks and compacts it (`<tool> <in> <out>`), json-compact unless named.
function(qv_embed target symbol file)
  cmake_parse_arguments(EMBED "JSON" "CHECKER" "" ${ARGN})
  get_filename_component(abs "${file}" ABSOLUTE)
  set(payload "${abs}")
  if(EMBED_JSON)
    if(NOT EMBED_CHECKER)
      set(EMBED_CHECKER json-compact)
    endif()
    set(payload "${CMAKE_CURRENT_BINARY_DIR}/embed/${symbol}.json")
    add_custom_command(
      OUTPUT "${payload}"
      COMMAND ${EMBED_CHECKER} "${abs}" "${payload}"
      DEPENDS ${EMBED_CHECKER} "${abs}"
      COMMENT "Checking and compacting ${file}"
      VERBATIM)
  endif()
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/embed/${symbol}.S")
  file(WRITE "${asm}.in"
"    .section .rodata\n\
    .global ${symbol}\n\
    .type ${symbol}, @object\n\
    .balign 16\n\
${symbol}:\n\
    .incbin \"@EMBED_PAYLOAD@\"\n\
${symbol}_end:\n\
    .byte 0\n\
    .global ${symbol}_size\n\
    .type ${symbol}_size, @object\n\
    .balign 8\n\
${symbol}_size:\n\
    .quad ${symbol}_end - ${symbol}\n\
    .section .note.GNU-stack,\"\",@progbits\n")
  set(EMBED_PAYLOAD "${payload}")
  configure_file("${asm}.in" "${asm}" @ONLY)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${payload}")
  target_sources(${target} PRIVATE "${asm}")
  if(EMBED_JSON)
    add_custom_target(${symbol}_payload DEPENDS "${payload}")
    add_dependencies(${target} ${symbol}_payload)
  endif()
endfunction()
