# The headers every file of a target reads first. With MEWSTEAD_PCH (the default, what CI
# builds) they are a precompiled header. A precompiled header holds its build folder's path, so
# a second checkout of the tree (a git worktree) gets no compiler-cache hit for any file that
# uses one: -DMEWSTEAD_PCH=OFF makes them a plain forced include of the same list instead, whose
# text is the same in every checkout, so side-by-side checkouts share the cache.
option(MEWSTEAD_PCH "Precompile each library's common headers" ON)
# CMake's own switch for precompiled headers means the same here: the files still read the list.
if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(MEWSTEAD_PCH OFF)
endif()

# In the unoptimised instrumented build (MEWSTEAD_SANITIZE with clang) a library's header is
# also compiled once into an object of its own (-fpch-codegen): the inline functions of Qt and
# the standard library that the header defines are then emitted there, once, instead of in every
# file that uses them, which at -O0 is about a quarter of each batch's compile time. Optimised,
# the files inline those functions anyway and it gains nothing (measured), so the ordinary build
# does without it. Only for a header of public interfaces (CODEGEN): that object holds every
# inline function the header defines, used or not, and the test harness's (all of Qt Test and
# Qt Core) has some that call functions Qt does not export, which no program can then link.
if(MEWSTEAD_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(MEWSTEAD_PCH_CODEGEN ON)
else()
  set(MEWSTEAD_PCH_CODEGEN OFF)
endif()

# mewstead_prelude(<target> [CODEGEN] <header>...): the target's common headers; CODEGEN (a
# static library only): their code in an object of its own where the build asks for it (above).
# mewstead_prelude_reuse(<target> <from>): the same headers as <from>.
function(mewstead_prelude target)
  cmake_parse_arguments(P "CODEGEN" "" "" ${ARGN})
  if(MEWSTEAD_PCH)
    target_precompile_headers(${target} PRIVATE ${P_UNPARSED_ARGUMENTS})
    if(MEWSTEAD_PCH_CODEGEN AND P_CODEGEN)
      # The header's own object: the compiled header is one more source of the library (clang
      # reads a .pch given as input, "-x ast" over the "-x c++" CMake gives a source of the
      # language named, and emits its code), compiled alone and without itself. Ninja names the
      # header's own rule by a path relative to the build folder and this source by its full
      # path, two files to it: the object's dependency on the header is spelled out.
      target_compile_options(${target} PRIVATE -fpch-codegen)
      set(pch ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch.hxx.pch)
      target_sources(${target} PRIVATE ${pch})
      set_source_files_properties(${pch} PROPERTIES GENERATED ON LANGUAGE CXX
        SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON OBJECT_DEPENDS ${pch}
        COMPILE_OPTIONS "-x;ast;-Wno-unused-command-line-argument")
    endif()
    return()
  endif()
  set(text "// Written by cmake/prelude.cmake: the common headers of ${target}.\n")
  foreach(header IN LISTS P_UNPARSED_ARGUMENTS)
    string(APPEND text "#include ${header}\n")
  endforeach()
  set(file ${CMAKE_BINARY_DIR}/prelude/${target}.h)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${file}>")
  set_property(TARGET ${target} PROPERTY MEWSTEAD_PRELUDE ${file})
endfunction()

function(mewstead_prelude_reuse target from)
  if(MEWSTEAD_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
    return()
  endif()
  get_property(file TARGET ${from} PROPERTY MEWSTEAD_PRELUDE)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${file}>")
endfunction()
