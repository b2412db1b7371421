# Unity batches for the two libraries: the .cpp files of one folder are compiled together,
# at most MEWSTEAD_UNITY_BATCH to a batch, so the Qt and QCoro headers are parsed once per batch
# instead of once per file. A batch only ever holds files of one folder, so a new file shifts
# the batches of its own folder and of no other.
#
# Files of one batch share one translation unit: their file-local helpers (anonymous
# namespace, static functions, using-declarations, macros) meet. Two helpers of one name in
# one folder are a redefinition error naming the batch (unity_<folder>_<n>_cxx.cxx); give
# one of them a more particular name, or put the file's helpers in a namespace of their own.
# A file that must stay alone gets SKIP_UNITY_BUILD_INCLUSION in its CMakeLists.txt.
# -DMEWSTEAD_UNITY=OFF builds every file alone (to check that each file includes what it uses).
option(MEWSTEAD_UNITY "Compile the libraries' sources in batches, one folder at a time" ON)
set(MEWSTEAD_UNITY_BATCH 8 CACHE STRING "Most .cpp files in one unity batch")

function(mewstead_unity target)
  if(NOT MEWSTEAD_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(dirs)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    get_filename_component(dir ${src} DIRECTORY)
    file(RELATIVE_PATH rel ${base} ${dir})
    string(MAKE_C_IDENTIFIER "${target}_${rel}" key)
    list(APPEND dirs ${key})
    list(APPEND "files_${key}" ${src})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(key IN LISTS dirs)
    set(files ${files_${key}})
    list(SORT files)
    list(LENGTH files n)
    # As many batches as the cap asks for, filled evenly: 9 files make batches of 5 and 4.
    math(EXPR batches "(${n} + ${MEWSTEAD_UNITY_BATCH} - 1) / ${MEWSTEAD_UNITY_BATCH}")
    set(i 0)
    foreach(src IN LISTS files)
      math(EXPR b "${i} * ${batches} / ${n}")
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${b}")
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC warns of a coroutine frame or member whose type is in an anonymous namespace of a file
  # other than the one compiled: in a batch every file but the batch's own is such a file.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Unity batches for a test program. Test files are full of file-local helpers of the same few
# names (press, obj, fixtures...), so each file of a batch is wrapped in a namespace named after
# it (test_cat_reader.cpp: namespace test_cat_reader { ... }); its includes are repeated just
# before that namespace opens, so every header lands at file scope and the file's own includes
# are then no-ops. Test classes keep their names for -class (moc and the registry take the name
# as written); a report names test_cat_reader::TestCatReader::... . CMake's own unity files
# cannot put code before one file only, so the batches are written here, into the build folder
# (unity/<target>_<folder>_<n>.cxx), and the test files stay in the target as headers (automoc
# still reads them for their .moc).
#
# Files that stay alone: those not named test_*.cpp (fixtures, the stand-in's routes, the
# harness: they define what headers declare), and a test file with a #define (it would reach
# the files after it) or a Q_DECLARE_METATYPE (it must be at file scope). The include lists are
# read when CMake configures, so every test file is a configure dependency: a test file's edit
# reruns CMake (a second or two) before the build.
function(mewstead_test_unity target)
  if(NOT MEWSTEAD_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(dirs)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(dir ${src} DIRECTORY)
    if(NOT src MATCHES "\\.cpp$" OR NOT name MATCHES "^test_" OR name STREQUAL "test_main")
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*(include|define)|Q_DECLARE_METATYPE")
    set(alone OFF)
    set(text "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        set(open "${CMAKE_MATCH_1}")
        set(inc ${CMAKE_MATCH_2})
        if(inc MATCHES "\\.moc$")
          continue()
        endif()
        # The batch is compiled from the build folder: a quoted include next to the file is
        # written from the source root (an include folder of every test program), never with a
        # full path, so that the batch's text is the same in every checkout and side-by-side
        # checkouts share the compiler cache.
        if(open STREQUAL "<")
          string(APPEND text "#include <${inc}>\n")
        elseif(EXISTS ${dir}/${inc})
          file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${dir}/${inc})
          string(APPEND text "#include \"${from_root}\"\n")
        else()
          string(APPEND text "#include \"${inc}\"\n")
        endif()
      else()
        set(alone ON)
      endif()
    endforeach()
    if(alone)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER ${name} ns)
    file(RELATIVE_PATH src_from_root ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND text "namespace ${ns} {\n#include \"${src_from_root}\"\n} // namespace ${ns}\n\n")
    file(RELATIVE_PATH rel ${base} ${dir})
    string(MAKE_C_IDENTIFIER "${target}_${rel}" key)
    list(APPEND dirs ${key})
    list(APPEND "files_${key}" ${src})
    set("text_${src}" "${text}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(batches_made)
  foreach(key IN LISTS dirs)
    set(files ${files_${key}})
    list(SORT files)
    list(LENGTH files n)
    if(n LESS 2)
      continue()
    endif()
    math(EXPR batches "(${n} + ${MEWSTEAD_UNITY_BATCH} - 1) / ${MEWSTEAD_UNITY_BATCH}")
    set(i 0)
    foreach(src IN LISTS files)
      math(EXPR b "${i} * ${batches} / ${n}")
      string(APPEND "batch_${key}_${b}" "${text_${src}}")
      math(EXPR i "${i} + 1")
    endforeach()
    math(EXPR last "${batches} - 1")
    foreach(b RANGE ${last})
      set(out ${CMAKE_CURRENT_BINARY_DIR}/unity/${key}_${b}.cxx)
      # Written only when it changes, so that a reconfigure recompiles nothing.
      file(WRITE ${out}.new "// Generated by cmake/unity.cmake\n\n${batch_${key}_${b}}")
      file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
      file(REMOVE ${out}.new)
      target_sources(${target} PRIVATE ${out})
    endforeach()
    set_source_files_properties(${files} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  # A coroutine frame or member whose type is in an anonymous namespace of an included file.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
