# One interface target carries the language level, warnings and strict Qt defines for every target.
add_library(corvane_common INTERFACE)
target_compile_features(corvane_common INTERFACE cxx_std_20)
target_compile_definitions(corvane_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  # Honoured from Qt 6.7 on; on 6.4 scripts/lint-lifetimes (CTest) names a connect without a context instead.
  QT_NO_CONTEXTLESS_CONNECT
  QT_USE_QSTRINGBUILDER
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_FOREACH)
target_compile_options(corvane_common INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch of files gcc takes a coroutine's frame for a class of an included file and warns about every
  # file-local type it holds; each file compiled alone (the sanitized build) keeps the warning. (The batches of
  # cmake/Unity.cmake turn it off for their own targets.)
  target_compile_options(corvane_common INTERFACE -Wno-subobject-linkage)
endif()
# lld links a sanitized test runner in a third of the time; scripts/test asks for it, other builds keep the
# system linker.
option(CORVANE_LLD "Link with lld" OFF)
if(CORVANE_LLD)
  target_link_options(corvane_common INTERFACE -fuse-ld=lld)
endif()
# Relative relocations packed (glibc 2.36 on): the loader reads, and every start touches, a few hundred kilobytes
# less of the program. lld 14 lacks the option; the builds that ask for lld do without.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CORVANE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" CORVANE_LINKER_PACKS_RELOCATIONS)
  if(CORVANE_LINKER_PACKS_RELOCATIONS)
    target_link_options(corvane_common INTERFACE "-Wl,-z,pack-relative-relocs")
  endif()
endif()
if(CORVANE_SANITIZE)
  # Without the alignment check: it instruments every access, the largest share of what the behaviour checks add
  # to a compile (a third for the heaviest files), for a fault the processors the program runs on (x86-64, ARM64)
  # do not have in the plain loads and stores this code makes (no byte buffer is read through a wider type).
  target_compile_options(corvane_common INTERFACE -fsanitize=address,undefined -fno-sanitize=alignment
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(corvane_common INTERFACE -fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A double out of an integer's range (a hostile number in a file or answer) converted unchecked: clang counts
    # it as undefined behaviour, gcc only when asked.
    target_compile_options(corvane_common INTERFACE -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
    target_link_options(corvane_common INTERFACE -fsanitize=float-cast-overflow)
  endif()
endif()
if(CORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CORVANE_FUZZ needs clang (cmake --preset fuzz)")
  endif()
  # Coverage feedback for every library the targets link; the fuzzer's own main is linked by the targets.
  # clang 14 cannot emit the "function" check's data for coroutine frames ("Cannot represent a difference
  # across sections"); that check only catches calls through a mistyped function pointer.
  target_compile_options(corvane_common INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
