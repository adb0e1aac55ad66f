# Our own targets build with all warnings on. PIGFARM_WERROR (on in scripts/test) makes them
# errors; a player's build with a newer compiler is not stopped by a warning that compiler adds.
# Third-party code does not use this.
option(PIGFARM_WERROR "Treat warnings in the project's own code as errors" OFF)
function(pigfarm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(PIGFARM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
