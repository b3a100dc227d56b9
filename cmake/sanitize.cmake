# Instrumented builds: AddressSanitizer (with its leak checker) and
# UndefinedBehaviorSanitizer on every target, and libFuzzer coverage for the fuzz
# targets under fuzz/. The flags are added globally so every library and executable
# of the build is instrumented the same way, however the sources are split.

option(TESSARO_SANITIZE "Instrument the build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TESSARO_BUILD_FUZZERS "Build the libFuzzer targets under fuzz/ (needs clang and TESSARO_SANITIZE)" OFF)

if(TESSARO_BUILD_FUZZERS AND NOT TESSARO_SANITIZE)
    message(FATAL_ERROR "The fuzz targets need the sanitizers: configure with -DTESSARO_SANITIZE=ON.")
endif()

if(TESSARO_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TESSARO_SANITIZE needs clang (the fuzz targets and the coroutine code are built with it).")
    endif()
    # The "function" check cannot compile coroutines in clang 14. A finding of the
    # undefined-behaviour checker stops the program, so it fails the test that hit it.
    add_compile_options(
        -fsanitize=address,undefined
        -fno-sanitize=function
        -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    # Line tables are all a report needs (the file and line of each frame); full debug
    # information would make the build several times larger on disk.
    add_compile_options(-gline-tables-only)
    add_link_options(-fsanitize=address,undefined)

    # The run-time options every test run of this build gets; the leak checker skips the
    # leaks listed in cmake/lsan.supp (inside Qt and system libraries) and reports the
    # client's own.
    file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/sanitizer.env TESSARO_SANITIZER_ENV REGEX "^[A-Z_]+=")
    list(TRANSFORM TESSARO_SANITIZER_ENV REPLACE "@SOURCE_DIR@" "${CMAKE_SOURCE_DIR}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/sanitizer.env)
endif()

# tessaro_fuzz_coverage(<target>): gives libFuzzer coverage feedback from the target's
# code when the fuzz targets are built. Only the layers whose readers the fuzz targets
# drive (base, core, the bills and the features) and the fuzz targets themselves carry
# it; elsewhere (widgets, documents, the shell, the tests) it would only make every
# file slower to compile and to run. Only the fuzz targets link libFuzzer's main().
function(tessaro_fuzz_coverage target)
    if(TESSARO_BUILD_FUZZERS)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()
