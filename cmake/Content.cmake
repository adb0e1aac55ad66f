# Copies the hand-written content under res/ (the language table, layouts, ...) into the
# build folder's res/, beside the generated art and sound, so the programs find everything
# under one resource root. Files are copied again whenever they change.
file(GLOB_RECURSE PIGFARM_CONTENT_FILES CONFIGURE_DEPENDS
     RELATIVE ${CMAKE_SOURCE_DIR}/res ${CMAKE_SOURCE_DIR}/res/*)
list(FILTER PIGFARM_CONTENT_FILES EXCLUDE REGEX "(^|/)README\\.md$")
set(PIGFARM_CONTENT_OUTPUTS "")
foreach(file ${PIGFARM_CONTENT_FILES})
  set(out ${CMAKE_BINARY_DIR}/res/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/res/${file} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/res/${file}
    COMMENT "Content res/${file}" VERBATIM)
  list(APPEND PIGFARM_CONTENT_OUTPUTS ${out})
endforeach()
add_custom_target(content ALL DEPENDS ${PIGFARM_CONTENT_OUTPUTS})
