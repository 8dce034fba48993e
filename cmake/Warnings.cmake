# Warnings for the project's own targets (not for third-party sources compiled alongside).
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wimplicit-fallthrough -Wno-missing-field-initializers)
endfunction()
