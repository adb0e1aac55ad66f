# Profile-guided optimisation with GCC. A build with PIGFARM_PROFILE_GENERATE=DIR is
# instrumented: its programs write counts of what they ran into DIR as they exit. A build with
# PIGFARM_PROFILE_USE=DIR is optimised with those counts (which branches are taken, which calls
# are hot), so the game's frame step gets the inlining and code layout of the paths a real run
# takes. scripts/build does both for the player's build (scripts/train-profile plays the runs).
# The counts change how the code is laid out, never what it computes.
set(PIGFARM_PROFILE_GENERATE "" CACHE PATH "Instrument the build; its runs write their profile into this folder")
set(PIGFARM_PROFILE_USE "" CACHE PATH "Optimise the build with the profile in this folder")

if(PIGFARM_PROFILE_GENERATE OR PIGFARM_PROFILE_USE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_C_COMPILER_ID STREQUAL "GNU")
    message(WARNING "A run profile needs GCC; this build is not profiled")
  elseif(PIGFARM_SANITIZE)
    message(WARNING "A sanitizer build is not profiled")
  else()
    # Objects are known by their path inside the build folder, so the profile of the
    # instrumented build folder fits the optimised one.
    add_compile_options(-fprofile-prefix-path=${CMAKE_BINARY_DIR})
    if(PIGFARM_PROFILE_GENERATE)
      # Counted atomically: the rasterizer, the network and the sound run their own threads.
      add_compile_options(-fprofile-generate=${PIGFARM_PROFILE_GENERATE} -fprofile-update=prefer-atomic)
      add_link_options(-fprofile-generate=${PIGFARM_PROFILE_GENERATE})
    else()
      # Code the runs never reached (tests, tools, rare paths) stays optimised as without a
      # profile; sources changed since the profile was made use what still matches.
      # The profile's inlining makes GCC see uninitialised reads that are not there (in
      # Boost.Multiprecision's copies): a warning here, still an error in the other builds.
      add_compile_options(-fprofile-use=${PIGFARM_PROFILE_USE} -fprofile-partial-training -Wno-missing-profile
                          -Wno-coverage-mismatch -Wno-error=maybe-uninitialized)
    endif()
  endif()
endif()
