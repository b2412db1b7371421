# moc reads, besides the file it is given, every header that file includes and that it finds on
# the include path, and automoc gives it the compiler's own folders too (the C and C++ standard
# libraries). Those headers hold nothing moc looks for, yet reading them was about half its time:
# the whole tree's automoc took 987 CPU s with them and 474 without, once in each build folder.
# mewstead_moc_without_compiler_headers() makes every automoc target of the tree run moc through
# a wrapper that leaves the compiler's implicit include folders out.
#
# The wrapper first runs moc with no include folder at all: it then reads the file alone, some ten
# times faster (the tree's 801 files: 324 s with the folders, 37 without), and writes the same for
# 795 of them (five headers lose a `#include <QtGui/qtextcursor.h>` that a Qt header asks for with
# Q_MOC_INCLUDE and that their code does not need; one file is the case below). What moc can only
# learn from another header: a macro that expands to what moc looks for (this tree defines none),
# an interface declared with Q_DECLARE_INTERFACE (moc stops with an error without it), and which
# of the classes a property or an enum names are QObjects or gadgets (the property's enumerator
# then resolves through their meta-objects: no code here reads a QMetaProperty). When moc fails,
# or finds no class in a file automoc chose for its macros (a test file full of raw strings), the
# wrapper runs it again as before, with Qt's and QCoro's folders, whose headers carry the rest.
# scripts/check-moc compares the wrapper's output with moc's given every folder for every file of
# a build folder; MEWSTEAD_MOC_BARE=0 (environment, at build time) keeps the folders from the
# start.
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
# Written by cmake/moc.cmake: moc without any include folder first, then without the compiler's.
skip=(@skip@)
args=()
bare=()
for arg in "$@"; do
  for folder in "${skip[@]}"; do
    [ "$arg" = "$folder" ] && continue 2
  done
  args+=("$arg")
  case $arg in -I*) ;; *) bare+=("$arg") ;; esac
done
if [ "${MEWSTEAD_MOC_BARE:-1}" != 0 ]; then
  notes=$(mktemp)
  if '@moc@' "${bare[@]}" 2>"$notes" && ! grep -q 'No relevant classes found' "$notes"; then
    cat "$notes" >&2
    rm -f "$notes"
    exit 0
  fi
  rm -f "$notes"
fi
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
