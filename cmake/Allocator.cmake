# The game makes and frees many small objects every frame (actions, nodes, texts, pigs coming
# and going): tcmalloc's per-thread caches serve them at a fraction of glibc's cost. Sanitizer
# builds keep the allocator their sanitizer brings.
set(PIGFARM_ALLOCATOR "tcmalloc" CACHE STRING "Memory allocator of the game's programs: tcmalloc or system")
set_property(CACHE PIGFARM_ALLOCATOR PROPERTY STRINGS tcmalloc system)

if(PIGFARM_ALLOCATOR STREQUAL "tcmalloc" AND NOT PIGFARM_SANITIZE)
  pkg_check_modules(TCMALLOC REQUIRED IMPORTED_TARGET libtcmalloc_minimal)
endif()

# Links the allocator into an executable. Nothing calls it by name, so the linker is told to
# keep it even where it drops libraries no symbol is taken from.
function(pigfarm_use_allocator target)
  if(TARGET PkgConfig::TCMALLOC)
    target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" PkgConfig::TCMALLOC "-Wl,--pop-state")
  endif()
endfunction()
