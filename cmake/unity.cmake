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
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
