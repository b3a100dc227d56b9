# CI's build compiles the .cpp files of each source folder as one file (CMake's unity
# build): the headers they share, Qt's, QtTest's and QCoro's above all, are read and
# their templates instantiated once per folder instead of once per file, which takes
# the sanitizer build's processor time down by about half. File-local names (in an
# anonymous namespace or static) must therefore differ between the files of a folder.
# It is off by default: a change to one file recompiles its whole folder, which slows
# a developer's edit-and-build round more than it saves. The normal build still
# compiles each file alone, so a file that forgets an include fails there.
option(TESSARO_UNITY_BUILD "Compile the .cpp files of each source folder as one file" OFF)

# tessaro_unity_by_folder(<target>): under TESSARO_UNITY_BUILD, the target's .cpp files
# are compiled one folder at a time.
function(tessaro_unity_by_folder target)
    if(NOT TESSARO_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        # Generated files (resources) stay alone.
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_source)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE in_build)
        if(NOT in_source OR in_build)
            continue()
        endif()
        # A file that opens the document layout's vocabulary (text, row, column, table,
        # detail, ...) to all its lines would open it to the files after it too.
        file(STRINGS ${path} opens_documents REGEX "^using namespace documents;")
        if(opens_documents)
            continue()
        endif()
        get_filename_component(folder ${path} DIRECTORY)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        string(MAKE_C_IDENTIFIER "${folder}" group)
        set_property(SOURCE ${path} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${group})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
