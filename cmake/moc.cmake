# moc reads, besides the file it is given, every header that file includes and that it finds on
# the include path, and automoc gives it the compiler's own folders too (the C and C++ standard
# libraries). Those headers hold nothing moc looks for, yet reading them was about half its time:
# the whole tree's automoc took 987 CPU s with them and 474 without, once in each build folder.
# mewstead_moc_without_compiler_headers() makes every automoc target of the tree run moc through
# a wrapper that leaves the compiler's implicit include folders out. Qt's and QCoro's own folders
# stay: their headers carry what moc does need (Q_MOC_INCLUDE, the keyword macros, the classes and
# enums it refers to). scripts/check-moc compares both outputs for every file of a build folder.
option(MEWSTEAD_MOC_TRIM "Run moc without the compiler's own include folders" ON)

function(mewstead_moc_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    mewstead_moc_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(mewstead_moc_without_compiler_headers)
  if(NOT MEWSTEAD_MOC_TRIM)
    return()
  endif()
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  if(NOT moc)
    get_target_property(moc Qt6::moc IMPORTED_LOCATION_RELEASE)
  endif()
  if(NOT moc)
    message(STATUS "moc's path is not known: automoc runs it as it is")
    return()
  endif()
  set(skip "")
  foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND skip " '-I${folder}'")
  endforeach()
  set(wrapper ${CMAKE_BINARY_DIR}/moc-trimmed)
  file(CONFIGURE OUTPUT ${wrapper} CONTENT [[#!/usr/bin/env bash
# Written by cmake/moc.cmake: moc without the compiler's own include folders.
skip=(@skip@)
args=()
for arg in "$@"; do
  for folder in "${skip[@]}"; do
    [ "$arg" = "$folder" ] && continue 2
  done
  args+=("$arg")
done
exec '@moc@' "${args[@]}"
]] @ONLY)
  file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  mewstead_moc_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()
