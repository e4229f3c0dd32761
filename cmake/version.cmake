# Writes the version header: the project version and, in a git checkout, the revision.
# Runs at every build, so a new commit shows without configuring again; the header is
# rewritten only when its text changes, so nothing recompiles otherwise.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=x.y.z -P version.cmake
set(GIT_REVISION "")
if(EXISTS "${SOURCE_DIR}/.git")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(
      COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
      OUTPUT_VARIABLE revision
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE failed
      ERROR_QUIET)
    if(NOT failed)
      set(GIT_REVISION "${revision}")
    endif()
  endif()
endif()
set(PROJECT_VERSION "${VERSION}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/version.h.in" "${OUTPUT}" @ONLY)
